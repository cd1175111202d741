package org.zarvik.stb.api.font;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Objects;
import java.util.Optional;
import java.util.Set;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.FileBytes;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.api.internal.MappedMemory;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.FontCheck;
import org.zarvik.stb.host.Memory;

/**
 * One face of a TrueType or OpenType font file or font collection, read by stb_truetype.
 *
 * <p>Opening copies the data into native memory followed by zero padding, and checks its structure
 * against its length before stb reads it (stb itself trusts every offset in a font): a damaged or
 * truncated file gives a {@link StbException} naming the table at fault, never a crash. The copy
 * lives as long as the font.
 *
 * <p>Units: metrics and glyph boxes are in font units (y up); multiply by a scale from {@link
 * #scaleForPixelHeight} or {@link #scaleForEmToPixels} for pixels. Bitmaps are in pixels (y down).
 * Glyphs are numbered 0 to {@link #glyphCount()} − 1; code points run from 0 to 0x10FFFF.
 *
 * <p>Limits: a scale must lie in (0, {@value #MAX_SCALE}], a pixel size in (0, {@value
 * #MAX_PIXEL_SIZE}], a bitmap or distance field may hold at most {@value #MAX_BITMAP_PIXELS}
 * pixels, and a distance field's pixels times its outline's vertices at most {@value
 * #MAX_DISTANCE_FIELD_WORK} (stb compares every pixel with every edge). Every call that rasterises
 * (bitmaps, prefiltered bitmaps, baked and packed atlases) measures first what stb's rasteriser will
 * do for each glyph, following the outline's real points rather than the box a glyph declares: the
 * segments its curves flatten into (at most {@value #MAX_OUTLINE_SEGMENTS} a glyph) and the rows and
 * pixels visited for each; a call whose glyphs would take more than {@value #WORK_PER_PIXEL} steps
 * per pixel of its bitmap or atlas plus {@value #WORK_ALLOWANCE} is refused with an {@link
 * IllegalArgumentException} before stb starts. A CFF glyph's charstring stops (and the glyph is
 * empty) after 65,536 operands and operators, subroutine calls included; a TrueType glyph's
 * composites are limited when the font opens (nesting, points after expansion). These keep one
 * call's time and memory bounded whatever the font says.
 *
 * <p>Thread safety: after opening, every method but {@link #close} may run on several threads at
 * once on one font (glyph renders from a shared font are expected): stb only reads the font-info
 * record in these calls. The one query of stb that writes the record, the first SVG lookup, is made
 * while the font opens. {@link #close} may run at any time on any thread, more than once: a call
 * that started before it finishes on the font's memory, which is freed when the last such call
 * returns, and a call after it throws {@link IllegalStateException}. A font that becomes
 * unreachable unclosed is freed by the collector. Memory for
 * bitmaps comes from the allocator table, libc's by default, which is thread-safe.
 */
public final class Font implements AutoCloseable {
    /** The largest scale (pixels per font unit) accepted. */
    public static final float MAX_SCALE = 512f;
    /** The largest pixel height or em size accepted. */
    public static final float MAX_PIXEL_SIZE = 4096f;
    /** The most pixels a glyph bitmap or distance field may have. */
    public static final long MAX_BITMAP_PIXELS = 1L << 24;
    /** The most pixels times outline vertices a distance field may cost. */
    public static final long MAX_DISTANCE_FIELD_WORK = 1L << 30;
    /** Rasteriser steps allowed per pixel of the bitmap or atlas a call renders into. */
    public static final long WORK_PER_PIXEL = 64;
    /** Rasteriser steps every rendering call may take beyond {@link #WORK_PER_PIXEL}. */
    public static final long WORK_ALLOWANCE = 1L << 22;
    /** The most line segments one glyph's outline may flatten into. */
    public static final long MAX_OUTLINE_SEGMENTS = 1L << 21;
    /** The largest code point. */
    public static final int MAX_CODEPOINT = 0x10FFFF;

    private final NativeBuffer data;
    private final NativeBuffer info;
    final long dataAddress;
    final long infoAddress;
    private final int length;
    private final int faceIndex;
    private final int faceOffset;
    private final int glyphCount;
    private final boolean hasSvg;
    private final VerticalMetrics verticalMetrics;
    private final VerticalMetrics typoMetrics;
    private final Box boundingBox;
    private final Lifetime life;
    /** What bounds the rasteriser's work per glyph, found as glyphs are rendered. */
    final GlyphWork.Outlines outlines;

    private Font(NativeBuffer data, int length, int faceIndex, int faceOffset) {
        this.data = data;
        this.length = length;
        this.faceIndex = faceIndex;
        this.faceOffset = faceOffset;
        this.dataAddress = data.address();
        NativeBuffer record = null;
        try {
            String damage = FontCheck.check(dataAddress, length, faceOffset);
            if (damage != null) {
                throw new StbException("font data is damaged: " + damage);
            }
            record = NativeBuffer.allocate(STBTTFontinfo.SIZEOF);
            if (STBTruetype.nstbtt_InitFont(record.address(), dataAddress, faceOffset) == 0) {
                throw new StbException("stb_truetype could not initialise the font (a table it needs is missing)");
            }
        } catch (RuntimeException e) {
            if (record != null) {
                record.close();
            }
            data.close();
            throw e;
        }
        this.info = record;
        this.infoAddress = record.address();
        this.life = Lifetime.of(this, "font", 0, NativeBuffer.closer(data, record)); // the blocks count their own bytes
        ByteBuffer bytes = data.view(0, length).order(ByteOrder.BIG_ENDIAN);
        this.glyphCount = Short.toUnsignedInt(bytes.getShort(tableOffset(bytes, faceOffset, "maxp") + 4));
        this.outlines = new GlyphWork.Outlines(glyphCount);
        this.hasSvg = tableOffset(bytes, faceOffset, "SVG ") != 0;
        if (hasSvg) {
            // stb stores where the SVG documents are on the first lookup: do it before sharing.
            STBTruetype.nstbtt_FindSVGDoc(infoAddress, 0);
        }
        FontScratch s = FontScratch.get();
        STBTruetype.nstbtt_GetFontVMetrics(infoAddress, s.address, s.address + 4, s.address + 8);
        this.verticalMetrics = new VerticalMetrics(s.view.getInt(0), s.view.getInt(4), s.view.getInt(8));
        this.typoMetrics = STBTruetype.nstbtt_GetFontVMetricsOS2(infoAddress, s.address, s.address + 4, s.address + 8) != 0
                ? new VerticalMetrics(s.view.getInt(0), s.view.getInt(4), s.view.getInt(8)) : null;
        STBTruetype.nstbtt_GetFontBoundingBox(infoAddress, s.address, s.address + 4, s.address + 8, s.address + 12);
        this.boundingBox = new Box(s.view.getInt(0), s.view.getInt(4), s.view.getInt(8), s.view.getInt(12));
    }

    // ---- opening ------------------------------------------------------------------------------

    /**
     * Opens the first face of a font file.
     *
     * @param path a TrueType or OpenType file or a collection, of any file system
     * @return the font
     * @throws IOException if the file cannot be read ({@link java.nio.file.NoSuchFileException}, ...),
     *     is empty, a directory, not a regular file or larger than 2 GiB; the message names it
     * @throws StbException if the data is not a font or is damaged
     */
    public static Font open(Path path) throws IOException {
        return of(readFile(path), 0);
    }

    /**
     * Opens one face of a font file or collection.
     *
     * @param path a TrueType or OpenType file or a collection
     * @param faceIndex the face's position in the collection, 0 for a single font
     * @return the font
     * @throws IOException if the file cannot be read
     * @throws IndexOutOfBoundsException if the file has no such face
     * @throws StbException if the data is not a font or is damaged
     */
    public static Font open(Path path, int faceIndex) throws IOException {
        return of(readFile(path), faceIndex);
    }

    /**
     * Opens the first face of font data.
     *
     * @param data the bytes of a font file or collection (copied)
     * @return the font
     * @throws StbException if the data is not a font or is damaged
     */
    public static Font of(byte[] data) {
        return of(data, 0);
    }

    /**
     * Opens one face of font data.
     *
     * @param data the bytes of a font file or collection (copied)
     * @param faceIndex the face's position in the collection, 0 for a single font
     * @return the font
     * @throws IndexOutOfBoundsException if the data has no such face
     * @throws StbException if the data is not a font or is damaged
     */
    public static Font of(byte[] data, int faceIndex) {
        return open(copy(data), data.length, faceIndex);
    }

    /**
     * Opens the first face of font data held in a buffer.
     *
     * @param data the bytes of a font file or collection from the buffer's position to its limit
     *     (copied; the position is not changed)
     * @return the font
     * @throws NullPointerException if {@code data} is null
     * @throws IllegalArgumentException if the buffer holds more bytes than a font may have
     * @throws StbException if the data is not a font or is damaged
     */
    public static Font of(ByteBuffer data) {
        return of(data, 0);
    }

    /**
     * Opens one face of font data held in a buffer.
     *
     * @param data the bytes of a font file or collection from the buffer's position to its limit
     *     (copied; the position is not changed)
     * @param faceIndex the face's position in the collection, 0 for a single font
     * @return the font
     * @throws NullPointerException if {@code data} is null
     * @throws IllegalArgumentException if the buffer holds more bytes than a font may have
     * @throws IndexOutOfBoundsException if the data has no such face
     * @throws StbException if the data is not a font or is damaged
     */
    public static Font of(ByteBuffer data, int faceIndex) {
        Objects.requireNonNull(data, "data");
        int length = data.remaining();
        if (length > Integer.MAX_VALUE - FontCheck.PADDING) {
            throw new IllegalArgumentException("font data has " + length + " bytes; the limit is "
                    + (Integer.MAX_VALUE - FontCheck.PADDING));
        }
        Allocator.ensureInstalled();
        return open(NativeBuffer.copyOf(data, FontCheck.PADDING), length, faceIndex);
    }

    /** Opens a face of a native copy of font data, which the font then owns (or which is freed). */
    private static Font open(NativeBuffer copy, int length, int faceIndex) {
        try {
            int faces = faces(copy, length);
            if (faceIndex < 0 || faceIndex >= faces) {
                throw new IndexOutOfBoundsException("face index " + faceIndex + " is outside 0.." + (faces - 1));
            }
            int offset = STBTruetype.nstbtt_GetFontOffsetForIndex(copy.address(), faceIndex);
            return new Font(copy, length, faceIndex, offset);
        } catch (RuntimeException e) {
            copy.close();
            throw e;
        }
    }

    /**
     * Opens the first face of font data whose family name (or, without style, whose family and
     * subfamily names, such as "DejaVu Sans Bold") matches, as stb_truetype's
     * {@code stbtt_FindMatchingFont} compares them.
     *
     * @param data the bytes of a font file or collection (copied)
     * @param name the name to match
     * @param style the style bits the face must have, exactly; empty to match the full name
     * @return the font
     * @throws IllegalArgumentException if no face matches, or the name contains a NUL character
     * @throws StbException if the data is not a font or is damaged
     */
    public static Font of(byte[] data, String name, Set<FontStyle> style) {
        Objects.requireNonNull(name, "name");
        Objects.requireNonNull(style, "style");
        if (name.indexOf('\0') >= 0) {
            throw new IllegalArgumentException("face name contains a NUL character");
        }
        int flags = 0;
        for (FontStyle s : style) {
            flags |= Objects.requireNonNull(s, "style element").bit;
        }
        NativeBuffer copy = copy(data);
        try {
            int faces = faces(copy, data.length);
            String damage = FontCheck.checkNames(copy.address(), data.length);
            if (damage != null) {
                throw new StbException("font data is damaged: " + damage);
            }
            byte[] utf8 = name.getBytes(StandardCharsets.UTF_8);
            int offset;
            try (NativeBuffer cName = NativeBuffer.copyOf(utf8, 0, utf8.length, 1)) {
                offset = STBTruetype.nstbtt_FindMatchingFont(copy.address(), cName.address(), flags);
            }
            if (offset < 0) {
                throw new IllegalArgumentException("no face named \"" + name + "\"" + (style.isEmpty() ? "" : " with style " + style)
                        + " among the " + faces + " face(s) of the font data");
            }
            int index = 0;
            while (STBTruetype.nstbtt_GetFontOffsetForIndex(copy.address(), index) != offset) {
                index++;
            }
            return new Font(copy, data.length, index, offset);
        } catch (RuntimeException e) {
            copy.close();
            throw e;
        }
    }

    /**
     * The number of faces in font data: 1 for a single font, the count of a collection.
     *
     * @param data the bytes of a font file or collection
     * @return the number of faces
     * @throws StbException if the data is neither a font nor a collection
     */
    public static int faceCount(byte[] data) {
        try (NativeBuffer copy = copy(data)) {
            return faces(copy, data.length);
        }
    }

    /** A font file's bytes, read through its file system and bounded before a byte is read. */
    private static byte[] readFile(Path path) throws IOException {
        Objects.requireNonNull(path, "path");
        return FileBytes.read(path, Integer.MAX_VALUE - FontCheck.PADDING, "a font");
    }

    private static NativeBuffer copy(byte[] data) {
        Objects.requireNonNull(data, "data");
        if (data.length > Integer.MAX_VALUE - FontCheck.PADDING) {
            throw new IllegalArgumentException("font data has " + data.length + " bytes; the limit is "
                    + (Integer.MAX_VALUE - FontCheck.PADDING));
        }
        Allocator.ensureInstalled();
        return NativeBuffer.copyOf(data, 0, data.length, FontCheck.PADDING);
    }

    private static int faces(NativeBuffer copy, int length) {
        int faces = FontCheck.faces(copy.address(), length);
        if (faces < 0) {
            throw new StbException("font data is damaged: " + FontCheck.check(copy.address(), length, 0));
        }
        return faces;
    }

    /** stbtt__find_table over checked data: the first entry's offset, 0 if absent. */
    private static int tableOffset(ByteBuffer bytes, int faceOffset, String tag) {
        int tables = Short.toUnsignedInt(bytes.getShort(faceOffset + 4));
        byte[] wanted = tag.getBytes(StandardCharsets.US_ASCII);
        for (int i = 0; i < tables; i++) {
            int entry = faceOffset + 12 + 16 * i;
            if (bytes.get(entry) == wanted[0] && bytes.get(entry + 1) == wanted[1] && bytes.get(entry + 2) == wanted[2]
                    && bytes.get(entry + 3) == wanted[3]) {
                return bytes.getInt(entry + 8);
            }
        }
        return 0;
    }

    // ---- checks -------------------------------------------------------------------------------

    private void ensureOpen() {
        life.ensureOpen();
    }

    private int checkGlyph(int glyph) {
        if (glyph < 0 || glyph >= glyphCount) {
            throw new IndexOutOfBoundsException("glyph " + glyph + " is outside 0.." + (glyphCount - 1));
        }
        return glyph;
    }

    private static int checkCodepoint(String name, int codepoint) {
        return Checks.range(name, codepoint, 0, MAX_CODEPOINT);
    }

    static float checkScale(String name, float scale) {
        if (!(scale > 0 && scale <= MAX_SCALE)) {
            throw new IllegalArgumentException(name + " " + scale + " is outside (0, " + MAX_SCALE + "]");
        }
        return scale;
    }

    static float checkPixelSize(String name, float pixels) {
        if (!(pixels > 0 && pixels <= MAX_PIXEL_SIZE)) {
            throw new IllegalArgumentException(name + " " + pixels + " is outside (0, " + MAX_PIXEL_SIZE + "]");
        }
        return pixels;
    }

    private static float checkShift(String name, float shift) {
        if (!(shift >= 0 && shift < 1)) {
            throw new IllegalArgumentException(name + " " + shift + " is outside [0, 1)");
        }
        return shift;
    }

    private static float checkedScaleResult(float scale, String what) {
        if (!(scale > 0 && scale <= MAX_SCALE)) {
            throw new IllegalArgumentException("the scale for " + what + " is " + scale + ", outside (0, " + MAX_SCALE + "]");
        }
        return scale;
    }

    // ---- the face -----------------------------------------------------------------------------

    /**
     * The face's position in its file (0 for a single font).
     *
     * @return the face index
     */
    public int faceIndex() {
        ensureOpen();
        return faceIndex;
    }

    /**
     * The number of glyphs ({@code maxp.numGlyphs}).
     *
     * @return the glyph count
     */
    public int glyphCount() {
        ensureOpen();
        return glyphCount;
    }

    /**
     * The glyph a code point maps to through the face's Unicode character map.
     *
     * @param codepoint a Unicode code point
     * @return the glyph, 0 (the missing glyph) if the face has none for it; it may lie past
     *     {@link #glyphCount()} in a damaged character map, and the glyph methods then refuse it
     */
    public int glyphIndex(int codepoint) {
        life.acquire();
        try {
            checkCodepoint("codepoint", codepoint);
            return STBTruetype.nstbtt_FindGlyphIndex(infoAddress, codepoint);
        } finally {
            life.release();
        }
    }

    /**
     * The scale that maps the face's ascent-to-descent height onto a pixel height.
     *
     * @param pixelHeight the wanted height in pixels
     * @return pixels per font unit
     * @throws IllegalArgumentException if the height or the resulting scale is out of range
     */
    public float scaleForPixelHeight(float pixelHeight) {
        life.acquire();
        try {
            checkPixelSize("pixel height", pixelHeight);
            return checkedScaleResult(STBTruetype.nstbtt_ScaleForPixelHeight(infoAddress, pixelHeight),
                    "pixel height " + pixelHeight);
        } finally {
            life.release();
        }
    }

    /**
     * The scale that maps the face's em square onto a pixel size.
     *
     * @param pixels the wanted em size in pixels
     * @return pixels per font unit
     * @throws IllegalArgumentException if the size or the resulting scale is out of range
     */
    public float scaleForEmToPixels(float pixels) {
        life.acquire();
        try {
            checkPixelSize("em size", pixels);
            return checkedScaleResult(STBTruetype.nstbtt_ScaleForMappingEmToPixels(infoAddress, pixels), "em size " + pixels);
        } finally {
            life.release();
        }
    }

    /**
     * The vertical metrics of the {@code hhea} table.
     *
     * @return ascent, descent and line gap in font units
     */
    public VerticalMetrics verticalMetrics() {
        ensureOpen();
        return verticalMetrics;
    }

    /**
     * The typographic metrics of the {@code OS/2} table.
     *
     * @return ascent, descent and line gap in font units, or empty if the face has no OS/2 table
     */
    public Optional<VerticalMetrics> typoMetrics() {
        ensureOpen();
        return Optional.ofNullable(typoMetrics);
    }

    /**
     * The box around all glyphs, from the {@code head} table.
     *
     * @return the box in font units
     */
    public Box boundingBox() {
        ensureOpen();
        return boundingBox;
    }

    /**
     * A glyph's advance and left side bearing.
     *
     * @param glyph the glyph
     * @return its metrics in font units
     */
    public HorizontalMetrics glyphHMetrics(int glyph) {
        life.acquire();
        try {
            checkGlyph(glyph);
            FontScratch s = FontScratch.get();
            STBTruetype.nstbtt_GetGlyphHMetrics(infoAddress, glyph, s.address, s.address + 4);
            return new HorizontalMetrics(s.view.getInt(0), s.view.getInt(4));
        } finally {
            life.release();
        }
    }

    /**
     * The advance and left side bearing of a code point's glyph.
     *
     * @param codepoint a Unicode code point
     * @return its metrics in font units
     */
    public HorizontalMetrics codepointHMetrics(int codepoint) {
        return glyphHMetrics(checkGlyph(glyphIndex(codepoint)));
    }

    /**
     * The advance width of a glyph alone, without allocating.
     *
     * @param glyph the glyph
     * @return its advance in font units
     */
    public int advanceWidth(int glyph) {
        life.acquire();
        try {
            checkGlyph(glyph);
            FontScratch s = FontScratch.get();
            STBTruetype.nstbtt_GetGlyphHMetrics(infoAddress, glyph, s.address, 0);
            return s.view.getInt(0);
        } finally {
            life.release();
        }
    }

    /**
     * The kerning between two glyphs, from GPOS if the face has it, else from its legacy
     * {@code kern} table.
     *
     * @param left the glyph on the left
     * @param right the glyph on the right
     * @return the pen adjustment in font units (usually negative or 0)
     */
    public int kernAdvance(int left, int right) {
        life.acquire();
        try {
            checkGlyph(left);
            checkGlyph(right);
            return STBTruetype.nstbtt_GetGlyphKernAdvance(infoAddress, left, right);
        } finally {
            life.release();
        }
    }

    /**
     * The kerning between the glyphs of two code points.
     *
     * @param left the code point on the left
     * @param right the code point on the right
     * @return the pen adjustment in font units
     */
    public int codepointKernAdvance(int left, int right) {
        life.acquire();
        try {
            checkCodepoint("left code point", left);
            checkCodepoint("right code point", right);
            return STBTruetype.nstbtt_GetCodepointKernAdvance(infoAddress, left, right);
        } finally {
            life.release();
        }
    }

    /**
     * The pairs of the legacy {@code kern} table's first subtable (stb reads no other).
     *
     * @return the pairs in table order, empty if the face has none
     */
    public List<KerningPair> kerningTable() {
        life.acquire();
        try {
            int count = STBTruetype.nstbtt_GetKerningTableLength(infoAddress);
            if (count <= 0) {
                return List.of();
            }
            try (NativeBuffer table = NativeBuffer.allocate(12L * count)) {
                int written = STBTruetype.nstbtt_GetKerningTable(infoAddress, table.address(), count);
                ByteBuffer view = table.view(0, 12L * count);
                List<KerningPair> pairs = new ArrayList<>(written);
                for (int i = 0; i < written; i++) {
                    pairs.add(new KerningPair(view.getInt(12 * i), view.getInt(12 * i + 4), view.getInt(12 * i + 8)));
                }
                return Collections.unmodifiableList(pairs);
            }
        } finally {
            life.release();
        }
    }

    /**
     * A string of the {@code name} table, as stored (UTF-16BE for the Unicode and Windows
     * platforms).
     *
     * @param platformId the platform, 0 to 65535
     * @param encodingId the encoding, 0 to 65535
     * @param languageId the language, 0 to 65535
     * @param nameId the name, 0 to 65535 (1 family, 2 subfamily, 4 full name)
     * @return the bytes, or empty if the face has no such record
     */
    public Optional<byte[]> nameBytes(int platformId, int encodingId, int languageId, int nameId) {
        life.acquire();
        try {
            Checks.range("platform id", platformId, 0, 0xffff);
            Checks.range("encoding id", encodingId, 0, 0xffff);
            Checks.range("language id", languageId, 0, 0xffff);
            Checks.range("name id", nameId, 0, 0xffff);
            FontScratch s = FontScratch.get();
            long string = STBTruetype.nstbtt_GetFontNameString(infoAddress, s.address, platformId, encodingId, languageId,
                    nameId);
            if (string == 0) {
                return Optional.empty();
            }
            byte[] bytes = new byte[s.view.getInt(0)];
            Memory.getBytes(string, bytes, 0, bytes.length);
            return Optional.of(bytes);
        } finally {
            life.release();
        }
    }

    // ---- glyph boxes and outlines -------------------------------------------------------------

    /**
     * A glyph's box in font units.
     *
     * @param glyph the glyph
     * @return the box, or empty if the glyph has no outline data
     */
    public Optional<Box> glyphBox(int glyph) {
        life.acquire();
        try {
            checkGlyph(glyph);
            FontScratch s = FontScratch.get();
            if (STBTruetype.nstbtt_GetGlyphBox(infoAddress, glyph, s.address, s.address + 4, s.address + 8, s.address + 12) == 0) {
                return Optional.empty();
            }
            return Optional.of(new Box(s.view.getInt(0), s.view.getInt(4), s.view.getInt(8), s.view.getInt(12)));
        } finally {
            life.release();
        }
    }

    /**
     * The pixel box of a glyph's bitmap at a scale and subpixel shift.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale
     * @param scaleY vertical scale
     * @param shiftX horizontal subpixel shift, 0 to 1
     * @param shiftY vertical subpixel shift, 0 to 1
     * @return the box in pixels, y down; all zero for a glyph without outline
     */
    public Box glyphBitmapBox(int glyph, float scaleX, float scaleY, float shiftX, float shiftY) {
        life.acquire();
        try {
            checkPlacement(glyph, scaleX, scaleY, shiftX, shiftY);
            return bitmapBox(glyph, scaleX, scaleY, shiftX, shiftY);
        } finally {
            life.release();
        }
    }

    /** Checks a glyph and the scale and subpixel shift it is drawn at. */
    private void checkPlacement(int glyph, float scaleX, float scaleY, float shiftX, float shiftY) {
        checkGlyph(glyph);
        checkScale("scale x", scaleX);
        checkScale("scale y", scaleY);
        checkShift("shift x", shiftX);
        checkShift("shift y", shiftY);
    }

    private Box bitmapBox(int glyph, float scaleX, float scaleY, float shiftX, float shiftY) {
        FontScratch s = FontScratch.get();
        STBTruetype.nstbtt_GetGlyphBitmapBoxSubpixel(infoAddress, glyph, scaleX, scaleY, shiftX, shiftY, s.address,
                s.address + 4, s.address + 8, s.address + 12);
        return new Box(s.view.getInt(0), s.view.getInt(4), s.view.getInt(8), s.view.getInt(12));
    }

    private void checkBitmapSize(int glyph, long width, long height, String what) {
        if (width < 0 || height < 0 || width * height > MAX_BITMAP_PIXELS) {
            throw new IllegalArgumentException(what + " of glyph " + glyph + " would be " + width + " × " + height
                    + " pixels; the limit is " + MAX_BITMAP_PIXELS + " pixels");
        }
    }

    /**
     * Whether a glyph has no outline (a space, for example).
     *
     * @param glyph the glyph
     * @return true if it draws nothing
     */
    public boolean isGlyphEmpty(int glyph) {
        life.acquire();
        try {
            checkGlyph(glyph);
            return STBTruetype.nstbtt_IsGlyphEmpty(infoAddress, glyph) != 0;
        } finally {
            life.release();
        }
    }

    /**
     * A glyph's outline, copied out of stb's block (which is released at once with
     * {@code stbtt_FreeShape}).
     *
     * @param glyph the glyph
     * @return the vertices in font units, empty for a glyph without outline
     */
    public List<GlyphVertex> glyphShape(int glyph) {
        life.acquire();
        try {
            checkGlyph(glyph);
            FontScratch s = FontScratch.get();
            int count = STBTruetype.nstbtt_GetGlyphShape(infoAddress, glyph, s.address);
            long vertices = s.view.getLong(0);
            if (vertices == 0 || count <= 0) {
                STBTruetype.nstbtt_FreeShape(infoAddress, vertices);
                return List.of();
            }
            try {
                ByteBuffer view = Memory.view(vertices, 14L * count);
                GlyphVertex.Type[] types = GlyphVertex.Type.values();
                List<GlyphVertex> shape = new ArrayList<>(count);
                for (int i = 0; i < count; i++) {
                    int at = 14 * i;
                    GlyphVertex.Type type = types[Math.max(0, Math.min(types.length - 1, view.get(at + 12) - 1))];
                    // the second control point belongs to cubic steps only (the build's stb writes 0 elsewhere)
                    boolean cubic = type == GlyphVertex.Type.CUBIC;
                    shape.add(new GlyphVertex(type, view.getShort(at), view.getShort(at + 2), view.getShort(at + 4),
                            view.getShort(at + 6), cubic ? view.getShort(at + 8) : 0, cubic ? view.getShort(at + 10) : 0));
                }
                return Collections.unmodifiableList(shape);
            } finally {
                STBTruetype.nstbtt_FreeShape(infoAddress, vertices);
            }
        } finally {
            life.release();
        }
    }

    private int vertexCount(int glyph) {
        FontScratch s = FontScratch.get();
        int count = STBTruetype.nstbtt_GetGlyphShape(infoAddress, glyph, s.address);
        STBTruetype.nstbtt_FreeShape(infoAddress, s.view.getLong(0));
        return Math.max(count, 0);
    }

    /**
     * The SVG document that covers a glyph, from the face's {@code SVG } table.
     *
     * @param glyph the glyph
     * @return the document's bytes (possibly gzip-compressed, as stored), or empty if none covers it
     */
    public Optional<byte[]> glyphSvg(int glyph) {
        life.acquire();
        try {
            checkGlyph(glyph);
            if (!hasSvg) {
                return Optional.empty();
            }
            FontScratch s = FontScratch.get();
            int size = STBTruetype.nstbtt_GetGlyphSVG(infoAddress, glyph, s.address);
            if (size <= 0) {
                return Optional.empty();
            }
            byte[] document = new byte[size];
            Memory.getBytes(s.view.getLong(0), document, 0, size);
            return Optional.of(document);
        } finally {
            life.release();
        }
    }

    // ---- bitmaps ------------------------------------------------------------------------------

    /**
     * Renders a glyph's coverage bitmap.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale
     * @param scaleY vertical scale
     * @return the bitmap, which the caller closes
     * @throws IllegalArgumentException if an argument is out of range or the bitmap would exceed
     *     {@link #MAX_BITMAP_PIXELS}
     */
    public GlyphBitmap glyphBitmap(int glyph, float scaleX, float scaleY) {
        return glyphBitmap(glyph, scaleX, scaleY, 0f, 0f);
    }

    /**
     * Renders a glyph's coverage bitmap shifted by a fraction of a pixel, for placing glyphs at
     * subpixel pen positions.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale
     * @param scaleY vertical scale
     * @param shiftX horizontal shift in pixels, 0 to 1
     * @param shiftY vertical shift in pixels, 0 to 1
     * @return the bitmap, which the caller closes
     * @throws IllegalArgumentException if an argument is out of range, the bitmap would exceed
     *     {@link #MAX_BITMAP_PIXELS}, or rendering it would pass the work bound (see the class)
     * @throws StbException if stb could not allocate the bitmap
     */
    public GlyphBitmap glyphBitmap(int glyph, float scaleX, float scaleY, float shiftX, float shiftY) {
        life.acquire();
        try {
            checkPlacement(glyph, scaleX, scaleY, shiftX, shiftY);
            Box box = bitmapBox(glyph, scaleX, scaleY, shiftX, shiftY);
            checkBitmapSize(glyph, box.width(), box.height(), "the bitmap");
            GlyphWork.checkGlyph(this, glyph, scaleX, scaleY, shiftX, shiftY, box, "the bitmap");
            Allocator.ensureInstalled();
            FontScratch s = FontScratch.get();
            long pixels = STBTruetype.nstbtt_GetGlyphBitmapSubpixel(infoAddress, scaleX, scaleY, shiftX, shiftY, glyph,
                    s.address, s.address + 4, s.address + 8, s.address + 12);
            int width = s.view.getInt(0), height = s.view.getInt(4);
            if (pixels == 0 && width > 0 && height > 0) {
                throw new StbException("stb_truetype could not allocate a " + width + " × " + height + " glyph bitmap");
            }
            if (pixels != 0 && STBTruetype.nstbtt_IsGlyphEmpty(infoAddress, glyph) != 0) {
                // A shifted empty CFF glyph gets a 1-pixel box that stb allocates but never writes.
                Memory.fill(pixels, (long) width * height, (byte) 0);
            }
            return new GlyphBitmap(pixels, pixels == 0 ? 0 : width, pixels == 0 ? 0 : height, s.view.getInt(8),
                    s.view.getInt(12), false);
        } finally {
            life.release();
        }
    }

    /**
     * Renders the glyph of a code point.
     *
     * @param codepoint a Unicode code point
     * @param scaleX horizontal scale
     * @param scaleY vertical scale
     * @return the bitmap, which the caller closes
     * @throws IndexOutOfBoundsException if a damaged character map gives a glyph past the last
     */
    public GlyphBitmap codepointBitmap(int codepoint, float scaleX, float scaleY) {
        return glyphBitmap(checkGlyph(glyphIndex(codepoint)), scaleX, scaleY, 0f, 0f);
    }

    /**
     * Renders a glyph oversampled and box-filtered (what the packed atlas does with oversampling),
     * and copies it out.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale, oversampling included
     * @param scaleY vertical scale, oversampling included
     * @param shiftX horizontal subpixel shift, 0 to 1
     * @param shiftY vertical subpixel shift, 0 to 1
     * @param oversampleX horizontal filter width, 1 to 8
     * @param oversampleY vertical filter width, 1 to 8
     * @return the filtered bitmap and the shift it calls for
     */
    public PrefilteredBitmap prefilteredBitmap(int glyph, float scaleX, float scaleY, float shiftX, float shiftY,
            int oversampleX, int oversampleY) {
        life.acquire();
        try {
            checkPlacement(glyph, scaleX, scaleY, shiftX, shiftY);
            Checks.range("oversample x", oversampleX, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
            Checks.range("oversample y", oversampleY, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
            Box box = bitmapBox(glyph, scaleX, scaleY, shiftX, shiftY);
            long width = box.width() + oversampleX - 1L, height = box.height() + oversampleY - 1L;
            checkBitmapSize(glyph, width, height, "the prefiltered bitmap");
            GlyphWork.checkGlyph(this, glyph, scaleX, scaleY, shiftX, shiftY, box, "the prefiltered bitmap");
            Allocator.ensureInstalled();
            try (NativeBuffer output = NativeBuffer.allocate(width * height)) {
                FontScratch s = FontScratch.get();
                STBTruetype.nstbtt_MakeGlyphBitmapSubpixelPrefilter(infoAddress, output.address(), (int) width, (int) height,
                        (int) width, scaleX, scaleY, shiftX, shiftY, oversampleX, oversampleY, s.address, s.address + 4, glyph);
                byte[] pixels = new byte[(int) (width * height)];
                Memory.getBytes(output.address(), pixels, 0, pixels.length);
                return PrefilteredBitmap.of((int) width, (int) height, box.x0(), box.y0(), s.view.getFloat(0),
                        s.view.getFloat(4), pixels);
            }
        } finally {
            life.release();
        }
    }

    /**
     * Computes a glyph's signed distance field: each byte is {@code onEdgeValue} plus
     * {@code pixelDistanceScale} times the signed distance to the outline in pixels (positive
     * inside), limited to 0–255.
     *
     * @param glyph the glyph
     * @param scale the scale, both directions
     * @param padding pixels added on every side, 0 to 255
     * @param onEdgeValue the value on the outline, 0 to 255
     * @param pixelDistanceScale value change per pixel of distance, finite
     * @return the field (released with {@code stbtt_FreeSDF} on close); empty for a glyph without
     *     outline
     * @throws IllegalArgumentException if an argument is out of range or the field would exceed
     *     {@link #MAX_BITMAP_PIXELS} or {@link #MAX_DISTANCE_FIELD_WORK}
     */
    public GlyphBitmap glyphDistanceField(int glyph, float scale, int padding, int onEdgeValue, float pixelDistanceScale) {
        life.acquire();
        try {
            checkGlyph(glyph);
            checkScale("scale", scale);
            Checks.range("padding", padding, 0, 255);
            Checks.range("on-edge value", onEdgeValue, 0, 255);
            Checks.finite("pixel distance scale", pixelDistanceScale);
            Box box = bitmapBox(glyph, scale, scale, 0f, 0f);
            if (box.width() == 0 || box.height() == 0) {
                return new GlyphBitmap(0, 0, 0, 0, 0, true);
            }
            long width = box.width() + 2L * padding, height = box.height() + 2L * padding;
            checkBitmapSize(glyph, width, height, "the distance field");
            long work = width * height * vertexCount(glyph);
            if (work > MAX_DISTANCE_FIELD_WORK) {
                throw new IllegalArgumentException("the distance field of glyph " + glyph + " would take " + work
                        + " pixel-edge steps; the limit is " + MAX_DISTANCE_FIELD_WORK);
            }
            Allocator.ensureInstalled();
            FontScratch s = FontScratch.get();
            long field = STBTruetype.nstbtt_GetGlyphSDF(infoAddress, scale, glyph, padding, (byte) onEdgeValue,
                    pixelDistanceScale, s.address, s.address + 4, s.address + 8, s.address + 12);
            if (field == 0) {
                return new GlyphBitmap(0, 0, 0, 0, 0, true);
            }
            return new GlyphBitmap(field, s.view.getInt(0), s.view.getInt(4), s.view.getInt(8), s.view.getInt(12), true);
        } finally {
            life.release();
        }
    }

    // ---- names, scaled metrics ----------------------------------------------------------------

    /** Name records tried in turn: Windows Unicode (BMP, then full) in US English, Unicode, Mac Roman English. */
    private static final int[][] NAME_RECORDS = {{3, 1, 0x409}, {3, 10, 0x409}, {0, 3, 0}, {0, 4, 0}, {0, 0, 0},
        {1, 0, 0}};

    /**
     * The face's family name (name 1 of the {@code name} table), such as "DejaVu Sans".
     *
     * @return the name, or empty if the face has no English or Unicode record of it
     */
    public Optional<String> familyName() {
        return nameString(1);
    }

    /**
     * The face's subfamily (style) name (name 2), such as "Bold".
     *
     * @return the name, or empty if the face has no English or Unicode record of it
     */
    public Optional<String> subfamilyName() {
        return nameString(2);
    }

    /**
     * The face's full name (name 4), such as "DejaVu Sans Bold".
     *
     * @return the name, or empty if the face has no English or Unicode record of it
     */
    public Optional<String> fullName() {
        return nameString(4);
    }

    /** The first of {@link #NAME_RECORDS} the face has, decoded: UTF-16BE, or Mac Roman for platform 1. */
    private Optional<String> nameString(int nameId) {
        for (int[] record : NAME_RECORDS) {
            Optional<byte[]> bytes = nameBytes(record[0], record[1], record[2], nameId);
            if (bytes.isPresent()) {
                java.nio.charset.Charset charset = record[0] != 1 ? StandardCharsets.UTF_16BE
                        : java.nio.charset.Charset.isSupported("x-MacRoman")
                                ? java.nio.charset.Charset.forName("x-MacRoman") : StandardCharsets.ISO_8859_1;
                return Optional.of(new String(bytes.get(), charset));
            }
        }
        return Optional.empty();
    }

    /**
     * The vertical metrics of the {@code hhea} table at a scale, in pixels.
     *
     * @param scale pixels per font unit, from {@link #scaleForPixelHeight} or {@link #scaleForEmToPixels}
     * @return ascent, descent and line gap times the scale
     * @throws IllegalArgumentException if the scale is out of range
     */
    public ScaledVerticalMetrics scaledVerticalMetrics(float scale) {
        ensureOpen();
        checkScale("scale", scale);
        return new ScaledVerticalMetrics(verticalMetrics.ascent() * scale, verticalMetrics.descent() * scale,
                verticalMetrics.lineGap() * scale);
    }

    // ---- rendering into the caller's memory ---------------------------------------------------

    /**
     * Renders a glyph's coverage, shifted by a fraction of a pixel, into an area of the caller's
     * buffer (a canvas, a texture), with stb's {@code stbtt_MakeGlyphBitmapSubpixel}: the glyph's
     * bitmap box (see {@link #glyphBitmapBox}) starts at the area's top left pixel, the glyph is
     * clipped to the area, and every pixel of the area is written (0 where the glyph does not
     * reach). The same bounds hold as for {@link #glyphBitmap(int, float, float, float, float)}.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale
     * @param scaleY vertical scale
     * @param shiftX horizontal shift in pixels, 0 to 1
     * @param shiftY vertical shift in pixels, 0 to 1
     * @param destination the buffer, the area starting at its position (which is not changed); a
     *     direct buffer of more than 4 MiB outside any file mapping is written in place, a heap
     *     buffer through its array, any other direct buffer through Java after the render
     * @param width the area's width, 0 or more
     * @param height the area's height, 0 or more; width × height at most {@link #MAX_BITMAP_PIXELS}
     * @param strideBytes distance between the area's rows, at least {@code width}
     * @return where the area lies relative to the pen
     * @throws NullPointerException if {@code destination} is null
     * @throws IllegalArgumentException if an argument is out of range or the buffer too short
     * @throws java.nio.ReadOnlyBufferException if the buffer is read-only
     * @throws IllegalStateException if the buffer's memory faults (a truncated mapped file)
     */
    public GlyphPlacement renderGlyph(int glyph, float scaleX, float scaleY, float shiftX, float shiftY,
            ByteBuffer destination, int width, int height, int strideBytes) {
        return render(glyph, scaleX, scaleY, shiftX, shiftY, 0, 0, Objects.requireNonNull(destination, "destination"),
                null, 0, width, height, strideBytes);
    }

    /**
     * Renders a glyph's coverage into an area of the caller's array, as
     * {@link #renderGlyph(int, float, float, float, float, ByteBuffer, int, int, int)} does into a buffer.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale
     * @param scaleY vertical scale
     * @param shiftX horizontal shift in pixels, 0 to 1
     * @param shiftY vertical shift in pixels, 0 to 1
     * @param destination the array
     * @param offset index of the area's top left pixel
     * @param width the area's width, 0 or more
     * @param height the area's height, 0 or more; width × height at most {@link #MAX_BITMAP_PIXELS}
     * @param strideBytes distance between the area's rows, at least {@code width}
     * @return where the area lies relative to the pen
     * @throws NullPointerException if {@code destination} is null
     * @throws IllegalArgumentException if an argument is out of range
     * @throws IndexOutOfBoundsException if the area does not lie within the array
     */
    public GlyphPlacement renderGlyph(int glyph, float scaleX, float scaleY, float shiftX, float shiftY,
            byte[] destination, int offset, int width, int height, int strideBytes) {
        return render(glyph, scaleX, scaleY, shiftX, shiftY, 0, 0, null, Objects.requireNonNull(destination,
                "destination"), offset, width, height, strideBytes);
    }

    /**
     * Renders a glyph oversampled and box-filtered into an area of the caller's buffer, with stb's
     * {@code stbtt_MakeGlyphBitmapSubpixelPrefilter}: the pixels of
     * {@link #prefilteredBitmap}, for an area of its size.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale, oversampling included
     * @param scaleY vertical scale, oversampling included
     * @param shiftX horizontal subpixel shift, 0 to 1
     * @param shiftY vertical subpixel shift, 0 to 1
     * @param oversampleX horizontal filter width, 1 to 8
     * @param oversampleY vertical filter width, 1 to 8
     * @param destination the buffer, the area starting at its position (which is not changed),
     *     written as {@link #renderGlyph(int, float, float, float, float, ByteBuffer, int, int, int)} writes it
     * @param width the area's width, 0 or more
     * @param height the area's height, 0 or more; width × height at most {@link #MAX_BITMAP_PIXELS}
     * @param strideBytes distance between the area's rows, at least {@code width}
     * @return where the area lies relative to the pen, and the shift the filter calls for
     * @throws NullPointerException if {@code destination} is null
     * @throws IllegalArgumentException if an argument is out of range or the buffer too short
     * @throws java.nio.ReadOnlyBufferException if the buffer is read-only
     * @throws IllegalStateException if the buffer's memory faults (a truncated mapped file)
     */
    public GlyphPlacement renderPrefilteredGlyph(int glyph, float scaleX, float scaleY, float shiftX, float shiftY,
            int oversampleX, int oversampleY, ByteBuffer destination, int width, int height, int strideBytes) {
        Checks.range("oversample x", oversampleX, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
        Checks.range("oversample y", oversampleY, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
        return render(glyph, scaleX, scaleY, shiftX, shiftY, oversampleX, oversampleY,
                Objects.requireNonNull(destination, "destination"), null, 0, width, height, strideBytes);
    }

    /**
     * Renders a glyph oversampled and box-filtered into an area of the caller's array, as
     * {@link #renderPrefilteredGlyph(int, float, float, float, float, int, int, ByteBuffer, int, int, int)}
     * does into a buffer.
     *
     * @param glyph the glyph
     * @param scaleX horizontal scale, oversampling included
     * @param scaleY vertical scale, oversampling included
     * @param shiftX horizontal subpixel shift, 0 to 1
     * @param shiftY vertical subpixel shift, 0 to 1
     * @param oversampleX horizontal filter width, 1 to 8
     * @param oversampleY vertical filter width, 1 to 8
     * @param destination the array
     * @param offset index of the area's top left pixel
     * @param width the area's width, 0 or more
     * @param height the area's height, 0 or more; width × height at most {@link #MAX_BITMAP_PIXELS}
     * @param strideBytes distance between the area's rows, at least {@code width}
     * @return where the area lies relative to the pen, and the shift the filter calls for
     * @throws NullPointerException if {@code destination} is null
     * @throws IllegalArgumentException if an argument is out of range
     * @throws IndexOutOfBoundsException if the area does not lie within the array
     */
    public GlyphPlacement renderPrefilteredGlyph(int glyph, float scaleX, float scaleY, float shiftX, float shiftY,
            int oversampleX, int oversampleY, byte[] destination, int offset, int width, int height,
            int strideBytes) {
        Checks.range("oversample x", oversampleX, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
        Checks.range("oversample y", oversampleY, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
        return render(glyph, scaleX, scaleY, shiftX, shiftY, oversampleX, oversampleY, null,
                Objects.requireNonNull(destination, "destination"), offset, width, height, strideBytes);
    }

    /** Renders into a buffer or an array: oversample 0 for a plain render. */
    private GlyphPlacement render(int glyph, float scaleX, float scaleY, float shiftX, float shiftY, int oversampleX,
            int oversampleY, ByteBuffer buffer, byte[] array, int offset, int width, int height, int strideBytes) {
        life.acquire();
        try {
            checkPlacement(glyph, scaleX, scaleY, shiftX, shiftY);
            checkBitmapSize(glyph, width, height, "the area");
            if (strideBytes < width) {
                throw new IllegalArgumentException("strideBytes " + strideBytes + " is smaller than the area's width "
                        + width);
            }
            if (oversampleX > 0 && width > 0 && height > 0 && (width < oversampleX - 1 || height < oversampleY - 1)) {
                // stb rasterises into the area less the filter's margin: a negative size would clear memory
                // before the scanline buffer
                throw new IllegalArgumentException("a " + width + " × " + height + " area is smaller than the filter's"
                        + " margin of " + (oversampleX - 1) + " × " + (oversampleY - 1) + " pixels");
            }
            long needed = width == 0 || height == 0 ? 0 : (long) (height - 1) * strideBytes + width;
            long target = 0;
            if (buffer != null) {
                if (buffer.isReadOnly()) {
                    throw new java.nio.ReadOnlyBufferException();
                }
                if (buffer.remaining() < needed) {
                    throw new IllegalArgumentException("destination holds " + buffer.remaining() + " bytes; a " + width
                            + " × " + height + " area at a stride of " + strideBytes + " needs " + needed);
                }
                if (buffer.isDirect()) {
                    long at = Memory.address(buffer) + buffer.position();
                    // a buffer that may be mapped from a file is written through Java: stb would fault on a truncated one
                    target = MappedMemory.usableInPlace(at, needed) ? at : 0;
                } else {
                    array = buffer.array();
                    offset = buffer.arrayOffset() + buffer.position();
                }
            } else {
                Checks.fromIndexSize(offset, needed, array.length);
            }
            Box box = bitmapBox(glyph, scaleX, scaleY, shiftX, shiftY);
            if (needed == 0) {
                return new GlyphPlacement(box.x0(), box.y0(), 0f, 0f);
            }
            int rasterWidth = oversampleX == 0 ? width : width - oversampleX + 1;
            int rasterHeight = oversampleX == 0 ? height : height - oversampleY + 1;
            if (rasterWidth > 0 && rasterHeight > 0) {
                GlyphWork.checkGlyph(this, glyph, scaleX, scaleY, shiftX, shiftY, new Box(box.x0(), box.y0(),
                        box.x0() + rasterWidth, box.y0() + rasterHeight), "the area");
            }
            Allocator.ensureInstalled();
            try (NativeBuffer tight = target == 0 ? NativeBuffer.allocate((long) width * height) : null) {
                long out = target != 0 ? target : tight.address();
                int stride = target != 0 ? strideBytes : width;
                FontScratch s = FontScratch.get();
                float subX = 0f, subY = 0f;
                if (oversampleX > 0 || STBTruetype.nstbtt_IsGlyphEmpty(infoAddress, glyph) != 0) {
                    // stb's rasteriser writes nothing for a glyph without outline, and the prefilter reads the
                    // filter's margin, which the rasteriser leaves: clear the area as a render into a new bitmap has it
                    for (int y = 0; y < height; y++) {
                        Memory.fill(out + (long) y * stride, width, (byte) 0);
                    }
                }
                if (oversampleX == 0) {
                    STBTruetype.nstbtt_MakeGlyphBitmapSubpixel(infoAddress, out, width, height, stride, scaleX, scaleY,
                            shiftX, shiftY, glyph);
                } else {
                    STBTruetype.nstbtt_MakeGlyphBitmapSubpixelPrefilter(infoAddress, out, width, height, stride, scaleX,
                            scaleY, shiftX, shiftY, oversampleX, oversampleY, s.address, s.address + 4, glyph);
                    subX = s.view.getFloat(0);
                    subY = s.view.getFloat(4);
                }
                if (target == 0 && array == null) {
                    MappedMemory.copyRows("destination", buffer, buffer.position(), strideBytes, out, height, width);
                } else if (target == 0) {
                    for (int y = 0; y < height; y++) {
                        Memory.getBytes(out + (long) y * width, array, offset + y * strideBytes, width);
                    }
                }
                return new GlyphPlacement(box.x0(), box.y0(), subX, subY);
            } finally {
                java.lang.ref.Reference.reachabilityFence(buffer);
            }
        } finally {
            life.release();
        }
    }

    // ---- atlases ------------------------------------------------------------------------------

    /**
     * Bakes a run of code points at one pixel height into a new atlas, row by row (stb's simple
     * baker; {@link PackedAtlas} packs tighter and oversamples).
     *
     * @param pixelHeight the height from ascent to descent in pixels
     * @param width atlas width, 1 to 32767
     * @param height atlas height, 1 to 32767
     * @param firstCodepoint the first code point
     * @param count how many code points follow it, 1 to 65536
     * @return the atlas, which the caller closes; a glyph too tall for the rows left or wider than
     *     the atlas ends the bake before it ({@link BakedAtlas#bakedCount()})
     * @throws IllegalArgumentException if an argument is out of range, or the glyphs of the run
     *     would pass the work bound for the atlas's pixels (see the class)
     */
    public BakedAtlas bake(float pixelHeight, int width, int height, int firstCodepoint, int count) {
        life.acquire();
        try {
            scaleForPixelHeight(pixelHeight);
            Checks.range("atlas width", width, 1, 32767);
            Checks.range("atlas height", height, 1, 32767);
            Checks.product("atlas pixels", PackedAtlas.MAX_ATLAS_PIXELS, width, height);
            checkCodepoint("first code point", firstCodepoint);
            Checks.range("code point count", count, 1, Math.min(65536, MAX_CODEPOINT - firstCodepoint + 1));
            return BakedAtlas.bake(this, pixelHeight, width, height, firstCodepoint, count);
        } finally {
            life.release();
        }
    }

    int faceOffset() {
        return faceOffset;
    }

    int length() {
        return length;
    }

    long dataAddress() {
        ensureOpen();
        return dataAddress;
    }

    /** Starts a use of the font's data and record: pair it with {@link #release()} in a finally. */
    void acquire() {
        life.acquire();
    }

    void release() {
        life.release();
    }

    /**
     * Releases the font's native copy and record, at once or when the calls in flight on other
     * threads return; later calls do nothing.
     */
    @Override
    public void close() {
        life.close();
    }
}
