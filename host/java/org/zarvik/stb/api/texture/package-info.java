/**
 * Block compression: {@link org.zarvik.stb.api.texture.Dxt} compresses 4 x 4 blocks, or whole
 * images with their edges repeated to whole blocks, into BC1, BC3, BC4 and BC5 with stb_dxt.
 */
package org.zarvik.stb.api.texture;
