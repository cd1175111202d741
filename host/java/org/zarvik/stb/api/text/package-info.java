/**
 * Quick text quads: {@link org.zarvik.stb.api.text.EasyFont} measures text and lays it out as
 * quads in stb_easy_font's built-in font (newline and ASCII 32 to 126).
 */
package org.zarvik.stb.api.text;
