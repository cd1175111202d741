/**
 * Rectangle packing: {@link org.zarvik.stb.api.pack.RectPacker} places
 * {@link org.zarvik.stb.api.pack.RectSize}s into a target area with stb_rect_pack and reports each as a
 * {@link org.zarvik.stb.api.pack.PackedRect}; later packs fill the space left.
 */
package org.zarvik.stb.api.pack;
