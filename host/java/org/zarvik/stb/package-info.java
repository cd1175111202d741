/**
 * The raw layer: one Java method per stb function ({@link org.zarvik.stb.STBImage},
 * {@link org.zarvik.stb.STBTruetype}, {@link org.zarvik.stb.STBVorbis}, ...), taking native addresses
 * in {@code long}s and primitive arrays and checking nothing, with {@link org.zarvik.stb.NativeMemory}
 * for memory of the caller's own and {@link org.zarvik.stb.Library} for the version and where the
 * native libraries come from.
 *
 * <p>Sizes, lengths, nulls and enumeration values are the caller's to get right, and a wrong one can
 * crash the VM. Use it where the checked API of {@code org.zarvik.stb.api} does not offer what you
 * need. Before a native that allocates runs, the allocator table must be installed
 * ({@code LibSTB.setupMalloc}).
 */
package org.zarvik.stb;
