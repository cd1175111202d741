package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.STBRectPack;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.FontCheck;
import org.zarvik.stb.host.Layouts;
import org.zarvik.stb.host.Layouts.StbrpContext;
import org.zarvik.stb.host.Layouts.StbrpNode;
import org.zarvik.stb.host.Layouts.StbrpRect;
import org.zarvik.stb.host.Layouts.StbttPackContext;
import org.zarvik.stb.host.Layouts.StbttPackRange;
import org.zarvik.stb.host.Layouts.StbttPackedchar;
import org.zarvik.stb.host.Layouts.StbttVertex;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.FontBuilder;
import org.zarvik.stb.test.fixture.HeapUsage;
import org.zarvik.stb.test.fixture.ResizeRecord;
import org.zarvik.stb.test.fixture.WriteBuffer;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.test.support.DecodedBytes;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.OggCraft;
import org.zarvik.stb.test.support.PackSupport;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * Inputs that used to crash, corrupt or leak inside stb, each run by {@link MendedFaultsTest} in a
 * JVM of its own ({@code main(caseName)}), so that a fault that comes back fails its case only.
 * Every case but {@code uninstalledTable} installs the counting allocator table first.
 */
final class MendedFaults {
    private MendedFaults() {}

    /** A case: what it runs, and the options its JVM needs. */
    record Case(Runnable body, List<String> jvmOptions) {}

    static final Map<String, Case> CASES = new LinkedHashMap<>();

    static {
        CASES.put("uninstalledTable", new Case(MendedFaults::uninstalledTable, List.of()));
        CASES.put("gifDisposePrevious", new Case(MendedFaults::gifDisposePrevious, List.of()));
        CASES.put("gifFlipWantedChannels", new Case(MendedFaults::gifFlipWantedChannels, List.of()));
        CASES.put("vorbisCommentLengths", new Case(MendedFaults::vorbisCommentLengths, List.of()));
        // The interpreter only, so that no JIT compilation allocates from libc's heap while it is measured.
        CASES.put("vorbisFailedOpenLeaksNothing", new Case(MendedFaults::vorbisFailedOpenLeaksNothing, List.of("-Xint")));
        CASES.put("vorbisResidueScratchInTheBuffer", new Case(MendedFaults::vorbisResidueScratchInTheBuffer, List.of()));
        CASES.put("vorbisSixteenSubmaps", new Case(MendedFaults::vorbisSixteenSubmaps, List.of()));
        CASES.put("vorbisLookupTableSizes", new Case(MendedFaults::vorbisLookupTableSizes, List.of()));
        CASES.put("vorbisFrameScratchOffTheStack", new Case(MendedFaults::vorbisFrameScratchOffTheStack, List.of()));
        CASES.put("vorbisCommentStringsEndWithTheirPacket",
                new Case(MendedFaults::vorbisCommentStringsEndWithTheirPacket, List.of()));
        CASES.put("resizeSplitsMatchTheWhole", new Case(MendedFaults::resizeSplitsMatchTheWhole, List.of()));
        CASES.put("resizeEdgeCoefficients", new Case(MendedFaults::resizeEdgeCoefficients, List.of()));
        CASES.put("resizeWrapBoxPastTheRange", new Case(MendedFaults::resizeWrapBoxPastTheRange, List.of()));
        CASES.put("resizeInputSubrectFirstPixel", new Case(MendedFaults::resizeInputSubrectFirstPixel, List.of()));
        CASES.put("resizeRegionsPastTheEdges", new Case(MendedFaults::resizeRegionsPastTheEdges, List.of()));
        CASES.put("resizeRegionsPastTheEdgesSweep", new Case(MendedFaults::resizeRegionsPastTheEdgesSweep, List.of()));
        CASES.put("resizeVerticalListsOfItsOwnInput", new Case(MendedFaults::resizeVerticalListsOfItsOwnInput,
                List.of()));
        CASES.put("pngWidthZero", new Case(MendedFaults::pngWidthZero, List.of()));
        CASES.put("writersUnderAllocationFailure", new Case(MendedFaults::writersUnderAllocationFailure, List.of()));
        CASES.put("pngLoadUnderAllocationFailure", new Case(MendedFaults::pngLoadUnderAllocationFailure, List.of()));
        CASES.put("glyphsUnderAllocationFailure", new Case(MendedFaults::glyphsUnderAllocationFailure, List.of()));
        CASES.put("rectPackZeroWidthTarget", new Case(MendedFaults::rectPackZeroWidthTarget, List.of()));
        CASES.put("packMissingGlyphOfAnEarlierRange", new Case(MendedFaults::packMissingGlyphOfAnEarlierRange,
                List.of()));
        CASES.put("sdfOutlineStartingWithALine", new Case(MendedFaults::sdfOutlineStartingWithALine, List.of()));
        CASES.put("picFailedDecode", new Case(MendedFaults::picFailedDecode, List.of()));
        CASES.put("resizeIntSizes", new Case(MendedFaults::resizeIntSizes, List.of()));
        CASES.put("cffFontDictPastTheArray", new Case(MendedFaults::cffFontDictPastTheArray, List.of()));
        CASES.put("bakeGlyphWiderThanTheAtlas", new Case(MendedFaults::bakeGlyphWiderThanTheAtlas, List.of()));
        CASES.put("cffCharstringOperationLimit", new Case(MendedFaults::cffCharstringOperationLimit, List.of()));
        CASES.put("glyphVerticesSecondControlPoint", new Case(MendedFaults::glyphVerticesSecondControlPoint, List.of()));
        CASES.put("pngPaletteIndexPastTheEntries", new Case(MendedFaults::pngPaletteIndexPastTheEntries, List.of()));
    }

    public static void main(String[] args) {
        Case chosen = CASES.get(args[0]);
        if (chosen == null) {
            throw new IllegalArgumentException("no case " + args[0]);
        }
        if (!args[0].equals("uninstalledTable")) {
            CountingAllocators.install();
        }
        chosen.body().run();
        System.out.println("mended: " + args[0]);
    }

    static byte[] reproducer(String name) {
        return Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/reliability").resolve(name));
    }

    // ---- Before setupMalloc -----------------------------------------------------------------------

    /**
     * With no allocator table, every allocation fails. The natives that report allocation failure
     * report it; baking, which has no such result, clears the atlas and renders nothing into it.
     */
    static void uninstalledTable() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS); Fonts.Loaded cff = new Fonts.Loaded(
                Fonts.fixture("cff.otf")); NativeBlock ints = new NativeBlock(16)) {
            float scale = STBTruetype.nstbtt_ScaleForPixelHeight(font.info, 40);
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, 'A');
            assertEquals(0, STBTruetype.nstbtt_GetGlyphSDF(font.info, scale, glyph, 4, (byte) 128, 32f, ints.address,
                    ints.address + 4, ints.address + 8, ints.address + 12), "glyph distance field");
            assertEquals(0, STBTruetype.nstbtt_GetCodepointSDF(font.info, scale, 'A', 4, (byte) 128, 32f,
                    ints.address, ints.address + 4, ints.address + 8, ints.address + 12), "code-point distance field");
            assertEquals(0, STBTruetype.nstbtt_GetCodepointBitmap(font.info, scale, scale, 'A', ints.address,
                    ints.address + 4, 0, 0), "glyph bitmap");

            NativeMemory.putLong(ints.address, -1);
            assertEquals(0, STBTruetype.nstbtt_GetCodepointShape(cff.info, 'A', ints.address), "CFF outline");
            assertEquals(0, NativeMemory.getLong(ints.address), "null outline stored");

            long atlas = NativeMemory.calloc(64 * 64);
            try {
                byte[] filled = new byte[64 * 64];
                Arrays.fill(filled, (byte) 0x55);
                NativeMemory.putBytes(atlas, filled);
                try (NativeBlock chars = new NativeBlock(20 * 5)) {
                    int rows = STBTruetype.nstbtt_BakeFontBitmap(font.data, 0, 20, atlas, 64, 64, 'A', 5,
                            chars.address);
                    assertTrue(rows > 0, "the bake reports the rows it used: " + rows);
                }
                assertEquals(0, TestSupport.unsignedSum(NativeMemory.getBytes(atlas, 64 * 64)), "atlas cleared, no ink");
            } finally {
                NativeMemory.free(atlas);
            }
        }

        float[] hdr = new float[16 * 2 * 3];
        Arrays.fill(hdr, 0.5f);
        byte[] rgba = new byte[16 * 2 * 4];
        try (WriteBuffer out = new WriteBuffer(); NativeBytes pixels = new NativeBytes(rgba)) {
            assertEquals(0, STBImageWrite.nstbi_write_hdr_to_func(WriteBuffer.function(), out.context, 16, 2, 3, hdr),
                    "HDR writer");
            assertEquals(0, STBImageWrite.nstbi_write_png_to_func(WriteBuffer.function(), out.context, 16, 2, 4,
                    pixels.address, 0), "PNG writer");
            assertEquals(0, out.calls(), "nothing written");
            assertEquals(0, STBImageResize.nstbir_resize_uint8_linear(pixels.address, 16, 2, 0, 0, 8, 1, 0,
                    STBImageResize.STBIR_RGBA), "resize");
        }
        try (NativeBlock spc = new NativeBlock(64)) {
            assertEquals(0, STBTruetype.nstbtt_PackBegin(spc.address, 0, 64, 64, 0, 1, 0), "pack context");
        }
    }

    /**
     * Glyph bitmaps wider than 64 pixels (the rasteriser's own scanline buffer), rendered into a
     * caller's buffer, distance fields and CFF outlines, with the k-th allocation failing for every
     * k of a successful call: each returns 0 or a result, and leaves no block behind. An outline
     * freed without its font-info goes to the table's free.
     */
    static void glyphsUnderAllocationFailure() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS); Fonts.Loaded cff = new Fonts.Loaded(
                Fonts.fixture("cff.otf")); NativeBlock ints = new NativeBlock(16);
                NativeBlock canvas = new NativeBlock(200 * 200)) {
            float scale = STBTruetype.nstbtt_ScaleForPixelHeight(font.info, 150);
            Map<String, Runnable> calls = new LinkedHashMap<>();
            calls.put("bitmap", () -> STBTruetype.nstbtt_FreeBitmap(STBTruetype.nstbtt_GetCodepointBitmap(font.info,
                    scale, scale, 'W', ints.address, ints.address + 4, 0, 0), 0));
            calls.put("into a buffer", () -> STBTruetype.nstbtt_MakeCodepointBitmap(font.info, canvas.address, 200,
                    200, 200, scale, scale, 'W'));
            calls.put("distance field", () -> STBTruetype.nstbtt_FreeSDF(STBTruetype.nstbtt_GetCodepointSDF(font.info,
                    scale / 4, 'W', 3, (byte) 128, 16f, ints.address, ints.address + 4, ints.address + 8,
                    ints.address + 12), 0));
            calls.put("CFF outline", () -> {
                NativeMemory.putLong(ints.address, -1);
                int n = STBTruetype.nstbtt_GetCodepointShape(cff.info, 'A', ints.address);
                long outline = NativeMemory.getLong(ints.address);
                assertEquals(n == 0, outline == 0, "an outline exactly when there are vertices");
                STBTruetype.nstbtt_FreeShape(0, outline);
                assertEquals(outline, n == 0 ? 0 : CountingAllocators.lastFreed(), "freed without font-info");
            });
            for (Map.Entry<String, Runnable> call : calls.entrySet()) {
                long allocations = allocationsOf(call.getValue());
                assertTrue(allocations > 0, call.getKey());
                for (int k = 1; k <= allocations; k++) {
                    CountingAllocators.reset();
                    CountingAllocators.failAllocation(k);
                    call.getValue().run();
                    CountingAllocators.failAllocation(0);
                    assertEquals(0, CountingAllocators.liveBlocks(), call.getKey() + ": allocation " + k);
                }
            }
        }
    }

    // ---- GIF --------------------------------------------------------------------------------------

    static final class GifFrames {
        final int width, height, frames, comp;
        final byte[] pixels;

        GifFrames(byte[] gif, int reqComp) {
            try (NativeBytes data = new NativeBytes(gif); NativeBlock ints = new NativeBlock(16)) {
                long result = STBImage.nstbi_load_gif_from_memory(data.address, data.length, 0, ints.address,
                        ints.address + 4, ints.address + 8, ints.address + 12, reqComp);
                assertNotEquals(0, result, () -> ImageFixtures.failure());
                int[] sizes = NativeMemory.getInts(ints.address, 4);
                width = sizes[0];
                height = sizes[1];
                frames = sizes[2];
                comp = reqComp == 0 ? 4 : reqComp;
                pixels = NativeMemory.getBytes(result, width * height * frames * comp);
                STBImage.nstbi_image_free(result);
            }
        }

        byte[] frame(int f) {
            int size = width * height * comp;
            return Arrays.copyOfRange(pixels, f * size, (f + 1) * size);
        }
    }

    /**
     * The reproducer's 4 frames of 3 x 2 each draw one transparent pixel, with disposal methods 1, 2,
     * 3 and 0: every frame stays transparent, also where the third frame's disposal restores the
     * frame two back (it used to be read from before the result).
     */
    static void gifDisposePrevious() {
        GifFrames gif = new GifFrames(reproducer("gif_dispose3_two_back_oob.gif"), 4);
        assertArrayEquals(new int[] {3, 2, 4}, new int[] {gif.width, gif.height, gif.frames});
        for (int f = 0; f < 4; f++) {
            assertArrayEquals(new byte[3 * 2 * 4], gif.frame(f), "frame " + f);
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /** Flipping on load turns every frame upside down, whatever channel count is wanted. */
    static void gifFlipWantedChannels() {
        byte[] file = reproducer("gif_flip_slices_overflow.gif");
        for (int reqComp = 0; reqComp <= 4; reqComp++) {
            GifFrames straight = new GifFrames(file, reqComp);
            STBImage.stbi_set_flip_vertically_on_load_thread(1);
            GifFrames flipped;
            try {
                flipped = new GifFrames(file, reqComp);
            } finally {
                STBImage.stbi_set_flip_vertically_on_load_thread(0);
            }
            assertEquals(straight.frames, flipped.frames);
            int row = straight.width * straight.comp;
            for (int f = 0; f < straight.frames; f++) {
                byte[] a = straight.frame(f), b = flipped.frame(f);
                for (int y = 0; y < straight.height; y++) {
                    assertArrayEquals(Arrays.copyOfRange(a, y * row, (y + 1) * row),
                            Arrays.copyOfRange(b, (straight.height - 1 - y) * row, (straight.height - y) * row),
                            "wanted " + reqComp + ", frame " + f + ", row " + y);
                }
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    // ---- Vorbis -----------------------------------------------------------------------------------

    static int openFails(byte[] stream, int allocationBuffer) {
        try (NativeBytes ogg = new NativeBytes(stream); NativeBlock alloc = new NativeBlock(16);
                NativeBlock buffer = new NativeBlock(Math.max(8, allocationBuffer))) {
            long record = 0;
            if (allocationBuffer > 0) {
                NativeMemory.putLong(alloc.address, buffer.address);
                NativeMemory.putInt(alloc.address + 8, allocationBuffer);
                record = alloc.address;
            }
            int[] error = {-1};
            assertEquals(0, STBVorbis.nstb_vorbis_open_memory(ogg.address, ogg.length, error, record));
            return error[0];
        }
    }

    /**
     * A vendor length that overflows its allocation size, and a comment whose allocation fails: both
     * opens fail cleanly, with libc's allocator and with an allocation buffer (which the second stream
     * outgrows before its comments), in a heap that MALLOC_PERTURB_ keeps dirty.
     */
    static void vorbisCommentLengths() {
        Object[][] cases = {
            {"vorbis_vendor_len_segv.ogg", 0, STBVorbis.VORBIS_invalid_setup},
            {"vorbis_vendor_len_segv.ogg", 480_000, STBVorbis.VORBIS_invalid_setup},
            {"vorbis_comment_oom_frees_uninit.ogg", 0, STBVorbis.VORBIS_invalid_setup},
            {"vorbis_comment_oom_frees_uninit.ogg", 480_000, STBVorbis.VORBIS_outofmem}};
        for (Object[] c : cases) {
            assertEquals((int) c[2], openFails(reproducer((String) c[0]), (int) c[1]), c[0] + ", buffer " + c[1]);
        }
    }

    /** Failed opens give back everything they took from libc (the JVM runs with MALLOC_ARENA_MAX=1). */
    static void vorbisFailedOpenLeaksNothing() {
        byte[] stream = reproducer("vorbis_open_fail_leaks_6.5KB.ogg");
        for (int i = 0; i < 20; i++) {
            assertEquals(STBVorbis.VORBIS_invalid_setup, openFails(stream, 0));
        }
        long before = HeapUsage.inUse();
        int opens = 300;
        for (int i = 0; i < opens; i++) {
            openFails(stream, 0);
        }
        long grown = HeapUsage.inUse() - before;
        // The leak was 6568 bytes an open, 1.9 MB over these opens.
        assertTrue(grown < 6568L * opens / 8, "libc's heap grew by " + grown + " bytes over " + opens + " opens");
    }

    static byte[] crafted(String name) {
        return Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/crafted").resolve(name));
    }

    /**
     * A stream whose setup leaves between half a block and a whole block of a 4 MiB allocation
     * buffer: the frame scratch of its type-2 residue does not fit. The open's own first-frame
     * decode, later pull-mode frames and a push-mode frame each report running out of memory
     * instead of writing the classifications through a null scratch block.
     */
    static void vorbisResidueScratchInTheBuffer() {
        byte[] stream = crafted("vorbis_first_frame_temp.ogg");
        int audioPage = 167; // the third page: the stream's one audio packet
        try (NativeBytes ogg = new NativeBytes(stream); NativeBlock alloc = new NativeBlock(16);
                NativeBlock buffer = new NativeBlock(4 << 20); NativeBlock out = new NativeBlock(24)) {
            NativeMemory.putLong(alloc.address, buffer.address);
            NativeMemory.putInt(alloc.address + 8, 4 << 20);
            int[] error = {-1};
            long pull = STBVorbis.nstb_vorbis_open_memory(ogg.address, ogg.length, error, alloc.address);
            assertNotEquals(0, pull, "the open fails on nothing but the first frame: error " + error[0]);
            assertEquals(STBVorbis.VORBIS_outofmem, STBVorbis.nstb_vorbis_get_error(pull), "the first frame's scratch");
            while (STBVorbis.nstb_vorbis_get_frame_float(pull, 0, out.address) > 0) {
                // the later frames meet the same shortage
            }
            STBVorbis.nstb_vorbis_close(pull);

            int[] used = {-1};
            long push = STBVorbis.nstb_vorbis_open_pushdata(ogg.address, audioPage, used, error, alloc.address);
            assertNotEquals(0, push, "push-mode open: error " + error[0]);
            int at = used[0];
            for (int n; at < ogg.length && (n = STBVorbis.nstb_vorbis_decode_frame_pushdata(push, ogg.address + at,
                    ogg.length - at, 0, out.address, out.address + 16)) > 0; ) {
                at += n;
            }
            assertEquals(ogg.length, at, "the push decoder took the audio page");
            assertEquals(STBVorbis.VORBIS_outofmem, STBVorbis.nstb_vorbis_get_error(push), "the pushed frame's scratch");
            STBVorbis.nstb_vorbis_close(push);
        }
    }

    /**
     * A mapping of 16 submaps, the most its 4-bit count gives, the 16th on floor 15 of 16 while
     * the stream has one residue: every frame decodes residue 0 for each submap, in pull and push
     * mode, with libc's allocator and with an allocation buffer (where stb stored the 16th floor
     * over the first residue index and decoded a residue past its array).
     */
    static void vorbisSixteenSubmaps() {
        int[] floors = new int[16];
        for (int i = 0; i < 16; i++) {
            floors[i] = i;
        }
        OggCraft.Stream craft = new OggCraft.Stream().with(s -> {
            s.floors = 16;
            s.mappings = List.of(new OggCraft.Mapping(floors, new int[16], new int[1]));
        });
        byte[] stream = craft.bytes();
        int audioPage = OggCraft.pageOffsets(stream)[2];
        for (int buffered : new int[] {0, 1 << 20}) {
            try (NativeBytes ogg = new NativeBytes(stream); NativeBlock alloc = new NativeBlock(16);
                    NativeBlock buffer = new NativeBlock(Math.max(8, buffered)); NativeBlock out = new NativeBlock(24)) {
                NativeMemory.putLong(alloc.address, buffer.address);
                NativeMemory.putInt(alloc.address + 8, buffered);
                long record = buffered > 0 ? alloc.address : 0;
                int[] error = {-1};
                long pull = STBVorbis.nstb_vorbis_open_memory(ogg.address, ogg.length, error, record);
                assertNotEquals(0, pull, "open, buffer " + buffered + ": error " + error[0]);
                int samples = 0;
                for (int n; (n = STBVorbis.nstb_vorbis_get_frame_float(pull, 0, out.address)) > 0; ) {
                    samples += n;
                }
                assertEquals(STBVorbis.VORBIS__no_error, STBVorbis.nstb_vorbis_get_error(pull), "pull decoding");
                assertEquals(craft.audioPackets - 1, samples / 128, "frames of 128 samples after the first");
                STBVorbis.nstb_vorbis_close(pull);

                int[] used = {-1};
                long push = STBVorbis.nstb_vorbis_open_pushdata(ogg.address, audioPage, used, error, record);
                assertNotEquals(0, push, "push-mode open: error " + error[0]);
                for (int at = used[0], n; at < ogg.length && (n = STBVorbis.nstb_vorbis_decode_frame_pushdata(push,
                        ogg.address + at, ogg.length - at, 0, out.address, out.address + 16)) > 0; ) {
                    at += n;
                }
                assertEquals(STBVorbis.VORBIS__no_error, STBVorbis.nstb_vorbis_get_error(push), "push decoding");
                STBVorbis.nstb_vorbis_close(push);
            }
        }
    }

    /**
     * Codebooks whose lookup tables pass stb's int sizes: the crafted 65536 × 32767 one (its
     * temporary size wrapped negative, an allocation buffer granted it and the values were written
     * past it), and 65538 × 65535, whose type-2 count wraps to 65534 so that the table is far
     * smaller than the entries that index it. Both opens fail, with libc's allocator and with a buffer.
     */
    static void vorbisLookupTableSizes() {
        byte[][] streams = {crafted("vorbis_continued_page_codebook.ogg"), new OggCraft.Stream()
                .with(s -> s.codebooks = List.of(new OggCraft.Codebook(65538, 65535, 2, 1))).bytes()};
        for (byte[] stream : streams) {
            for (int buffered : new int[] {0, 4 << 20}) {
                assertEquals(STBVorbis.VORBIS_invalid_setup, openFails(stream, buffered),
                        stream.length + "-byte stream, buffer " + buffered);
            }
        }
    }

    /** The 16-bit samples of a whole stream through the whole-stream native, null when it fails. */
    static short[] decodeWhole(byte[] stream) {
        try (NativeBytes ogg = new NativeBytes(stream); NativeBlock output = new NativeBlock(8)) {
            int[] channels = {0}, rate = {0};
            int frames = STBVorbis.nstb_vorbis_decode_memory(ogg.address, ogg.length, channels, rate, output.address);
            if (frames < 0) {
                return null;
            }
            long samples = NativeMemory.getAddress(output.address);
            short[] pcm = new short[frames * channels[0]];
            for (int i = 0; i < pcm.length; i++) {
                pcm[i] = NativeMemory.getShort(samples + 2L * i);
            }
            NativeMemory.free(samples);
            return pcm;
        }
    }

    /** The 16-bit samples of a whole stream through a pull decoder with an allocation buffer (no stack scratch). */
    static short[] decodeBuffered(byte[] stream, int channels) {
        int bufferBytes = 16 << 20;
        try (NativeBytes ogg = new NativeBytes(stream); NativeBlock alloc = new NativeBlock(16);
                NativeBlock buffer = new NativeBlock(bufferBytes); NativeBlock chunk = new NativeBlock(2 * 4096L * channels)) {
            NativeMemory.putLong(alloc.address, buffer.address);
            NativeMemory.putInt(alloc.address + 8, bufferBytes);
            int[] error = {0};
            long decoder = STBVorbis.nstb_vorbis_open_memory(ogg.address, ogg.length, error, alloc.address);
            assertNotEquals(0, decoder, "open, error " + error[0]);
            java.io.ByteArrayOutputStream all = new java.io.ByteArrayOutputStream();
            int got;
            while ((got = STBVorbis.nstb_vorbis_get_samples_short_interleaved(decoder, channels, chunk.address,
                    4096 * channels)) > 0) {
                all.writeBytes(NativeMemory.getBytes(chunk.address, 2 * got * channels));
            }
            STBVorbis.nstb_vorbis_close(decoder);
            java.nio.ShortBuffer shorts = java.nio.ByteBuffer.wrap(all.toByteArray())
                    .order(java.nio.ByteOrder.nativeOrder()).asShortBuffer();
            short[] pcm = new short[shorts.remaining()];
            shorts.get(pcm);
            return pcm;
        }
    }

    /**
     * Without an allocation buffer stb took a frame's scratch from the stack: a 16-channel stream of
     * 8192-sample blocks with a type-2 residue of part size 1 took about 1 MB a frame, past the end
     * of a thread made with a 256 KiB stack (the whole-stream decode crashed the process). Scratch
     * over 64 KiB now comes from the heap and goes back at the frame's end; on such a thread the
     * whole-stream decode gives the samples a decoder with an allocation buffer gives, as does a
     * real stereo stream (whose scratch stays on the stack).
     */
    static void vorbisFrameScratchOffTheStack() {
        byte[] crafted = VorbisCraftedTest.wholeBlockResidue().with(s -> {
            s.channels = 16;
            s.blockLog0 = s.blockLog1 = 13;
            s.residues = List.of(new OggCraft.Residue(2, 0, 0xffffff, 1, 1, 0));
            s.audioPackets = 6;
        }).bytes();
        byte[] real = VorbisStreams.STEREO.bytes();
        Object[][] streams = {{"16 channels, part size 1", crafted, 16}, {VorbisStreams.STEREO.name, real,
            VorbisStreams.STEREO.channels}};
        for (Object[] s : streams) {
            byte[] stream = (byte[]) s[1];
            short[][] onSmallStack = new short[1][];
            Throwable[] failure = new Throwable[1];
            Thread small = new Thread(null, () -> {
                try {
                    onSmallStack[0] = decodeWhole(stream);
                } catch (Throwable t) {
                    failure[0] = t;
                }
            }, "small-stack", 256 << 10);
            small.start();
            try {
                small.join();
            } catch (InterruptedException e) {
                throw new AssertionError(e);
            }
            assertEquals(null, failure[0], s[0] + ": " + failure[0]);
            short[] expected = decodeBuffered(stream, (int) s[2]);
            assertTrue(expected.length > 0, s[0] + ": samples decoded");
            assertArrayEquals(expected, onSmallStack[0], s[0] + ": the samples on a 256 KiB stack");
        }
    }

    /** A comment packet: the vendor and the comments, each string with the length it declares, then the framing bit. */
    static byte[] commentPacket(boolean framed, Object... stringsAndLengths) {
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        out.writeBytes(new byte[] {3, 'v', 'o', 'r', 'b', 'i', 's'});
        for (int i = 0; i < stringsAndLengths.length; i++) {
            if (stringsAndLengths[i] instanceof Integer count) { // the comment count
                out.writeBytes(le32(count));
                continue;
            }
            byte[] text = ((String) stringsAndLengths[i]).getBytes(java.nio.charset.StandardCharsets.UTF_8);
            boolean declared = i + 1 < stringsAndLengths.length && stringsAndLengths[i + 1] instanceof Long;
            out.writeBytes(le32(declared ? (int) (long) (Long) stringsAndLengths[++i] : text.length));
            out.writeBytes(text);
        }
        if (framed) {
            out.write(1);
        }
        return out.toByteArray();
    }

    static byte[] le32(int value) {
        return new byte[] {(byte) value, (byte) (value >>> 8), (byte) (value >>> 16), (byte) (value >>> 24)};
    }

    /** The stream with another comment packet: its header pages made again, its audio pages as they were. */
    static byte[] withCommentPacket(byte[] stream, byte[] comment) {
        List<byte[]> packets = OggCraft.packets(stream, 3);
        byte[] headers = OggCraft.paged(List.of(List.of(packets.get(0)), List.of(comment, packets.get(2))), 255 * 255,
                new int[] {2, 0, 0, 0}, 0);
        byte[][] pages = org.zarvik.stb.test.support.EndlessOgg.pages(stream);
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        out.writeBytes(headers);
        int sequence = OggCraft.pageOffsets(headers).length;
        for (int p = org.zarvik.stb.test.support.EndlessOgg.headerPages(pages); p < pages.length; p++) {
            out.writeBytes(org.zarvik.stb.test.support.EndlessOgg.rewritten(pages[p], 0x1234, sequence++, pages[p][5], 0));
        }
        return out.toByteArray();
    }

    static long peakResidentKilobytes() {
        try {
            return CraftedOggRoutes.peakRssKilobytes();
        } catch (Exception e) {
            throw new AssertionError(e);
        }
    }

    /** What an open gave: its error (0 when it opened), the vendor and comments, the setup memory stb counted. */
    record CommentOpen(int error, String vendor, List<String> comments, int setupMemory) {}

    static CommentOpen commentOpen(long decoder, int error) {
        if (decoder == 0) {
            return new CommentOpen(error, null, null, 0);
        }
        try (NativeBlock record = new NativeBlock(Layouts.StbVorbisComment.SIZEOF);
                NativeBlock info = new NativeBlock(Layouts.StbVorbisInfo.SIZEOF)) {
            STBVorbis.nstb_vorbis_get_comment(decoder, record.address);
            STBVorbis.nstb_vorbis_get_info(decoder, info.address);
            String vendor = NativeMemory.readUtf8(NativeMemory.getAddress(record.address + Layouts.StbVorbisComment.VENDOR));
            int count = NativeMemory.getInt(record.address + Layouts.StbVorbisComment.COMMENT_LIST_LENGTH);
            long list = NativeMemory.getAddress(record.address + Layouts.StbVorbisComment.COMMENT_LIST);
            List<String> comments = new java.util.ArrayList<>();
            for (int i = 0; i < count; i++) {
                comments.add(NativeMemory.readUtf8(NativeMemory.getAddress(list + 8L * i)));
            }
            return new CommentOpen(0, vendor, comments,
                    NativeMemory.getInt(info.address + Layouts.StbVorbisInfo.SETUP_MEMORY_REQUIRED));
        }
    }

    /**
     * A crafted comment header: its packet, the error of every open (0: it opens) and of a file's
     * open with an allocation buffer, and the strings an open reads.
     */
    record CommentRow(String name, byte[] packet, int error, int fileInABuffer, String vendor, List<String> comments) {
        static CommentRow opens(String name, byte[] packet, int fileInABuffer, String vendor, List<String> comments) {
            return new CommentRow(name, packet, 0, fileInABuffer, vendor, comments);
        }
    }

    /**
     * Comment headers whose vendor or last comment declares more bytes than its packet holds, up
     * to 2^31 - 9 (stb read on past the packet's end that many times, storing 0xFF, into a block of
     * that size): through the memory, push and file opens, with libc's allocator and an allocation
     * buffer, each string ends where its packet does and the stream decodes as before. From memory
     * and pushed data a string's block is no larger than the rest of the stream; a file's is the
     * declared size, which an allocation buffer refuses. A header cut short before a later
     * comment's length fails the open as it did. Strings within their packet read as they are. A
     * 1,201-byte reproducer fails its opens as it did, without its 1.1 GB block.
     */
    static void vorbisCommentStringsEndWithTheirPacket() {
        VorbisStreams base = VorbisStreams.MONO;
        long most = Integer.MAX_VALUE - 8;
        int outOfMemory = STBVorbis.VORBIS_outofmem;
        List<CommentRow> rows = List.of(
                CommentRow.opens("within the packet", commentPacket(true, "crafted", 2, "TITLE=x", "ARTIST=y"), 0,
                        "crafted", List.of("TITLE=x", "ARTIST=y")),
                CommentRow.opens("vendor declared 2^31 - 9 bytes", commentPacket(false, "crafted", most), outOfMemory,
                        "crafted", List.of()),
                CommentRow.opens("vendor declared one byte more than the packet", commentPacket(false, "crafted", 8L), 0,
                        "crafted", List.of()),
                CommentRow.opens("vendor declared 100,000 bytes, past the stream", commentPacket(false, "crafted",
                        100_000L), 0, "crafted", List.of()),
                CommentRow.opens("last comment declared 2^31 - 9 bytes", commentPacket(false, "crafted", 2, "TITLE=x",
                        "ARTIST=cut", most), outOfMemory, "crafted", List.of("TITLE=x", "ARTIST=cut")),
                new CommentRow("a comment cut short before the next one's length", commentPacket(false, "crafted", 3,
                        "TITLE=x", "ARTIST=cut", 20L), STBVorbis.VORBIS_invalid_setup, STBVorbis.VORBIS_invalid_setup,
                        null, null));
        // a 1,201-byte cut of a real stream whose third comment declares 1,174,405,130 bytes: stb wrote
        //   that many 0xFF into a block of that size before failing the open (seconds, 1.1 GB resident)
        byte[] slow = reproducer("vorbis_open_slow_1204B.ogg");
        long peakBefore = peakResidentKilobytes();
        try (NativeBytes ogg = new NativeBytes(slow)) {
            int[] error = {0};
            assertEquals(0, STBVorbis.nstb_vorbis_open_memory(ogg.address, ogg.length, error, 0));
            assertEquals(STBVorbis.VORBIS_invalid_setup, error[0], "the reproducer from memory");
            assertEquals(0, STBVorbis.nstb_vorbis_open_pushdata(ogg.address, ogg.length, new int[1], error, 0));
            assertEquals(STBVorbis.VORBIS_need_more_data, error[0], "the reproducer pushed");
        }
        long grown = peakResidentKilobytes() - peakBefore;
        assertTrue(grown < 64 << 10, "peak resident memory grew by " + grown + " KB over the reproducer's opens");

        float[][] samples = base.decodeAll();
        int baseSetup;
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(base)) {
            baseSetup = commentOpen(d.handle, 0).setupMemory();
        }
        Path file = TestSupport.workDir("mended-comment-strings").resolve("stream.ogg");
        for (CommentRow row : rows) {
            byte[] stream = withCommentPacket(base.bytes(), row.packet());
            try {
                Files.write(file, stream);
            } catch (java.io.IOException e) {
                throw new java.io.UncheckedIOException(e);
            }
            for (int buffer : new int[] {0, 1 << 20}) {
                for (String route : List.of("memory", "push", "file")) {
                    String what = row.name() + ", " + route + ", buffer " + buffer;
                    int error = route.equals("file") && buffer > 0 ? row.fileInABuffer() : row.error();
                    CommentOpen expected = error == 0 ? new CommentOpen(0, row.vendor(), row.comments(), 0)
                            : new CommentOpen(error, null, null, 0);
                    try (NativeBytes ogg = new NativeBytes(stream); NativeBlock alloc = new NativeBlock(16);
                            NativeBlock block = new NativeBlock(Math.max(8, buffer))) {
                        NativeMemory.putLong(alloc.address, block.address);
                        NativeMemory.putInt(alloc.address + 8, buffer);
                        long record = buffer > 0 ? alloc.address : 0;
                        int[] errors = {0};
                        long decoder = switch (route) {
                            case "memory" -> STBVorbis.nstb_vorbis_open_memory(ogg.address, ogg.length, errors, record);
                            case "push" -> STBVorbis.nstb_vorbis_open_pushdata(ogg.address, ogg.length, new int[1],
                                    errors, record);
                            default -> {
                                long name = NativeMemory.utf8(file.toString());
                                try {
                                    yield STBVorbis.nstb_vorbis_open_filename(name, errors, record);
                                } finally {
                                    NativeMemory.free(name);
                                }
                            }
                        };
                        CommentOpen opened = commentOpen(decoder, errors[0]);
                        try {
                            assertEquals(expected, new CommentOpen(opened.error(), opened.vendor(), opened.comments(), 0),
                                    what);
                            if (decoder != 0 && buffer == 0 && !route.equals("file")) {
                                // the strings' blocks hold what the stream holds, not what the header declares
                                assertTrue(opened.setupMemory() < baseSetup + stream.length,
                                        what + ": setup memory " + opened.setupMemory());
                            }
                            if (decoder != 0 && !route.equals("push")) {
                                float[][] decoded = VorbisStreams.decodeFrames(decoder, base.channels);
                                assertArrayEquals(samples[0], decoded[0], what + ": samples");
                            }
                        } finally {
                            STBVorbis.nstb_vorbis_close(decoder);
                        }
                    }
                }
            }
        }
    }

    // ---- Resizer ----------------------------------------------------------------------------------

    static byte[] resizeColumn(byte[] input, int outputHeight, int splits) {
        int ih = input.length;
        try (ResizeRecord resize = new ResizeRecord(); NativeBytes in = new NativeBytes(input);
                NativeBlock out = new NativeBlock(outputHeight)) {
            long record = resize.address;
            STBImageResize.nstbir_resize_init(record, in.address, 1, ih, 0, out.address, 1, outputHeight, 0,
                    STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_TYPE_UINT8);
            if (splits == 1) {
                assertEquals(1, STBImageResize.nstbir_resize_extended(record));
            } else {
                int built = STBImageResize.nstbir_build_samplers_with_splits(record, splits);
                assertEquals(splits, built, "splits prepared for " + ih + " -> " + outputHeight);
                // one split at a time, last first
                for (int s = built - 1; s >= 0; s--) {
                    assertEquals(1, STBImageResize.nstbir_resize_extended_split(record, s, 1));
                }
                STBImageResize.nstbir_free_samplers(record);
            }
            return NativeMemory.getBytes(out.address, outputHeight);
        }
    }

    /** Enlarging a column split into ranges gives the rows of the whole resize, odd heights included. */
    static void resizeSplitsMatchTheWhole() {
        Random random = new Random(9);
        int[][] cases = {{9, 51, 2}, {9, 51, 3}, {7, 29, 2}, {5, 33, 4}, {11, 49, 5}, {3, 17, 2}, {9, 50, 2},
            {51, 9, 2}};
        for (int[] c : cases) {
            byte[] input = new byte[c[0]];
            random.nextBytes(input);
            assertArrayEquals(resizeColumn(input, c[1], 1), resizeColumn(input, c[1], c[2]),
                    c[0] + " -> " + c[1] + " rows in " + c[2] + " splits");
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * Resizes whose filter tables or working buffers stb would size past an int are refused, with
     * nothing left allocated: 2x2 to 1x536870912 (its vertical coefficients), 1x2^30 to 1x1 (its
     * filter width); a resize just inside still runs.
     */
    static void resizeIntSizes() {
        try (NativeBytes in = new NativeBytes(new byte[] {10, 20, 30, 40})) {
            assertEquals(0, STBImageResize.nstbir_resize(in.address, 2, 2, 0, 0, 1, 1 << 29, 0,
                    STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_TYPE_UINT8, STBImageResize.STBIR_EDGE_CLAMP,
                    STBImageResize.STBIR_FILTER_DEFAULT));
            long out = STBImageResize.nstbir_resize(in.address, 2, 2, 0, 0, 1, 1 << 20, 0, STBImageResize.STBIR_1CHANNEL,
                    STBImageResize.STBIR_TYPE_UINT8, STBImageResize.STBIR_EDGE_CLAMP, STBImageResize.STBIR_FILTER_DEFAULT);
            assertNotEquals(0, out);
            int first = NativeMemory.getBytes(out, 1)[0] & 0xff;
            assertTrue(first >= 10 && first <= 40, "first row " + first + " lies between the inputs");
            STBImage.nstbi_image_free(out);
        }
        try (NativeBlock tall = new NativeBlock(1 << 30)) {
            assertEquals(0, STBImageResize.nstbir_resize(tall.address, 1, 1 << 30, 1, 0, 1, 1, 0,
                    STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_TYPE_UINT8, STBImageResize.STBIR_EDGE_CLAMP,
                    STBImageResize.STBIR_FILTER_DEFAULT));
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /** stb's kernels of the continuous filters, by filter value. */
    static double kernel(int filter, double x) {
        x = Math.abs(x);
        switch (filter) {
            case STBImageResize.STBIR_FILTER_TRIANGLE:
                return x < 1 ? 1 - x : 0;
            case STBImageResize.STBIR_FILTER_CATMULLROM:
                return x < 1 ? 1.5 * x * x * x - 2.5 * x * x + 1 : x < 2 ? -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2 : 0;
            default: // Mitchell
                return x < 1 ? (7 * x * x * x - 12 * x * x + 16.0 / 3) / 6
                        : x < 2 ? (-7.0 / 3 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3) / 6 : 0;
        }
    }

    /** stb's clamp and reflect edges: the input pixel that stands for pixel n of a row of max. */
    static int edge(int mode, int n, int max) {
        if (n >= 0 && n < max) {
            return n;
        }
        if (mode == STBImageResize.STBIR_EDGE_CLAMP) {
            return n < 0 ? 0 : max - 1;
        }
        if (n < 0) {
            return n > -max ? -n : max - 1;
        }
        return n >= 2 * max ? 0 : 2 * max - n - 1;
    }

    /** A row resized by weighting every input pixel under the kernel, taps outside folded in by the edge. */
    static int[] referenceRow(int[] input, int ow, int filter, int mode) {
        int iw = input.length;
        double scale = (double) ow / iw, stretch = Math.min(1, scale), support = 2 / stretch;
        int[] out = new int[ow];
        for (int o = 0; o < ow; o++) {
            double center = (o + 0.5) / scale, sum = 0, total = 0;
            for (int i = (int) Math.floor(center - support) - 1; i <= (int) Math.ceil(center + support) + 1; i++) {
                double w = kernel(filter, (i + 0.5 - center) * stretch);
                sum += w * input[edge(mode, i, iw)];
                total += w;
            }
            out[o] = (int) Math.round(Math.max(0, Math.min(255, sum / total)));
        }
        return out;
    }

    /**
     * Clamp and reflect edges fold the kernel's taps outside the row back into it (the fold used to
     * run before the coefficient array, for instance 2 pixels to 1 with Mitchell and reflect). Every
     * such resize of 1 to 24 pixels to 1 to 24 completes, and matches a direct weighting within 1.
     */
    static void resizeEdgeCoefficients() {
        Random random = new Random(5);
        int[] filters = {STBImageResize.STBIR_FILTER_TRIANGLE, STBImageResize.STBIR_FILTER_CATMULLROM,
            STBImageResize.STBIR_FILTER_MITCHELL};
        for (int iw = 1; iw <= 24; iw++) {
            byte[] row = new byte[iw];
            random.nextBytes(row);
            int[] values = new int[iw];
            for (int i = 0; i < iw; i++) {
                values[i] = row[i] & 0xff;
            }
            try (NativeBytes in = new NativeBytes(row); NativeBlock out = new NativeBlock(24)) {
                for (int mode : new int[] {STBImageResize.STBIR_EDGE_CLAMP, STBImageResize.STBIR_EDGE_REFLECT}) {
                    for (int filter : filters) {
                        for (int ow = 1; ow <= 24; ow++) {
                            String what = "edge " + mode + ", filter " + filter + ", " + iw + " -> " + ow;
                            assertEquals(out.address, STBImageResize.nstbir_resize(in.address, iw, 1, 0, out.address,
                                    ow, 1, 0, STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_TYPE_UINT8, mode,
                                    filter), what);
                            int[] expected = referenceRow(values, ow, filter, mode);
                            byte[] got = NativeMemory.getBytes(out.address, ow);
                            for (int o = 0; o < ow; o++) {
                                assertEquals(expected[o], got[o] & 0xff, 1, what + ", pixel " + o);
                            }
                        }
                    }
                }
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /** stb's box filter, a trapezoid with ramps of width {@code s} (the scale, or its inverse when enlarging). */
    static double trapezoid(double x, double s) {
        x = Math.abs(x);
        double outer = 0.5 + s / 2, inner = 0.5 - s / 2;
        return x >= outer ? 0 : x <= inner ? 1 : (outer - x) / s;
    }

    /**
     * The weights of one axis, {@code [output][input]}: every input pixel weighted under the kernel
     * at the output pixel's centre, normalised, then folded in by the edge (the zero edge drops
     * what falls outside). {@code s0} and {@code s1} are the input sub-range in texture units.
     */
    static double[][] axisWeights(int in, int out, double s0, double s1, int filter, int mode) {
        double scale = out / ((s1 - s0) * in), stretch = Math.min(1, scale);
        double support = filter == STBImageResize.STBIR_FILTER_BOX ? 1 : filter == STBImageResize.STBIR_FILTER_TRIANGLE ? 1 : 2;
        double[][] weights = new double[out][in];
        for (int o = 0; o < out; o++) {
            double center = (o + 0.5) / scale + s0 * in, total = 0;
            int first = (int) Math.floor(center - support / stretch) - 2, last = (int) Math.ceil(center + support / stretch) + 2;
            double[] w = new double[last - first + 1];
            for (int i = first; i <= last; i++) {
                double x = (i + 0.5 - center) * stretch;
                w[i - first] = filter == STBImageResize.STBIR_FILTER_BOX ? trapezoid(x, scale < 1 ? scale : 1 / scale)
                        : kernel(filter, x);
                total += w[i - first];
            }
            for (int i = first; i <= last; i++) {
                int at = mode == STBImageResize.STBIR_EDGE_WRAP ? Math.floorMod(i, in)
                        : mode == STBImageResize.STBIR_EDGE_ZERO ? (i >= 0 && i < in ? i : -1) : edge(mode, i, in);
                if (at >= 0) {
                    weights[o][at] += w[i - first] / total;
                }
            }
        }
        return weights;
    }

    /** An 8-bit image of {@code channels} resized by the weights of both axes, rounded as stb rounds. */
    static int[] referenceImage(byte[] input, int iw, int ih, int channels, double[][] horizontal, double[][] vertical) {
        int ow = horizontal.length, oh = vertical.length;
        int[] out = new int[ow * oh * channels];
        for (int y = 0; y < oh; y++) {
            for (int x = 0; x < ow; x++) {
                for (int c = 0; c < channels; c++) {
                    double sum = 0;
                    for (int j = 0; j < ih; j++) {
                        for (int i = 0; i < iw; i++) {
                            sum += vertical[y][j] * horizontal[x][i] * (input[(j * iw + i) * channels + c] & 0xff);
                        }
                    }
                    out[(y * ow + x) * channels + c] = (int) Math.round(Math.max(0, Math.min(255, sum)));
                }
            }
        }
        return out;
    }

    /** Asserts that an 8-bit resize of {@code in} into {@code out} is within 1 of the reference. */
    static void assertNearReference(String what, int[] expected, long out) {
        byte[] got = NativeMemory.getBytes(out, expected.length);
        for (int k = 0; k < expected.length; k++) {
            assertEquals(expected[k], got[k] & 0xff, 1, what + ", byte " + k);
        }
    }

    /**
     * The wrap edge with the box filter: the contributor lists could end a pixel past the input
     * range the decode buffer holds (polyphase copies, by rounding), and the copied wrap margin went
     * past it, into the scanlines already resized (28 to 22 wide is the fuzzer's reproducer; 14 to
     * 20 with 3 or 4 channels and a few rows corrupted pixels by up to 200). Each resize matches a
     * direct weighting within 1.
     */
    static void resizeWrapBoxPastTheRange() {
        Random random = new Random(14);
        // input width, height, output width, height, channels
        int[][] cases = {{28, 1, 22, 1, 2}, {28, 3, 22, 7, 4}, {14, 2, 20, 5, 3}, {14, 3, 20, 9, 4}, {14, 4, 20, 7, 1},
            {22, 2, 36, 5, 3}, {22, 3, 36, 9, 2}};
        for (int[] c : cases) {
            int iw = c[0], ih = c[1], ow = c[2], oh = c[3], channels = c[4];
            byte[] input = new byte[iw * ih * channels];
            random.nextBytes(input);
            int layout = new int[] {0, STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_2CHANNEL,
                STBImageResize.STBIR_RGB, STBImageResize.STBIR_4CHANNEL}[channels];
            String what = iw + "x" + ih + " -> " + ow + "x" + oh + ", " + channels + " channels";
            try (NativeBytes in = new NativeBytes(input); NativeBlock out = new NativeBlock(ow * oh * channels)) {
                assertEquals(out.address, STBImageResize.nstbir_resize(in.address, iw, ih, 0, out.address, ow, oh, 0,
                        layout, STBImageResize.STBIR_TYPE_UINT8, STBImageResize.STBIR_EDGE_WRAP,
                        STBImageResize.STBIR_FILTER_BOX), what);
                assertNearReference(what, referenceImage(input, iw, ih, channels,
                        axisWeights(iw, ow, 0, 1, STBImageResize.STBIR_FILTER_BOX, STBImageResize.STBIR_EDGE_WRAP),
                        axisWeights(ih, oh, 0, 1, STBImageResize.STBIR_FILTER_BOX, STBImageResize.STBIR_EDGE_WRAP)),
                        out.address);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * An 8-bit resize through the extended pipeline, with an input region in input pixels (which
     * may reach past the input's edges), one split range at a time; null when stb refuses it.
     */
    static byte[] resizeRegion(byte[] input, int iw, int ih, int channels, int ow, int oh, double[] region,
            int[] edges, int[] filters, int splits) {
        int layout = new int[] {0, STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_2CHANNEL,
            STBImageResize.STBIR_RGB, STBImageResize.STBIR_4CHANNEL}[channels];
        try (ResizeRecord resize = new ResizeRecord(); NativeBytes in = new NativeBytes(input);
                NativeBlock out = new NativeBlock((long) ow * oh * channels)) {
            long record = resize.address;
            STBImageResize.nstbir_resize_init(record, in.address, iw, ih, 0, out.address, ow, oh, 0, layout,
                    STBImageResize.STBIR_TYPE_UINT8);
            STBImageResize.nstbir_set_edgemodes(record, edges[0], edges[1]);
            STBImageResize.nstbir_set_filters(record, filters[0], filters[1]);
            assertEquals(1, STBImageResize.nstbir_set_input_subrect(record, region[0] / iw, region[1] / ih,
                    region[2] / iw, region[3] / ih));
            int built = STBImageResize.nstbir_build_samplers_with_splits(record, splits);
            for (int s = 0; s < built; s++) {
                assertEquals(1, STBImageResize.nstbir_resize_extended_split(record, s, 1));
            }
            STBImageResize.nstbir_free_samplers(record);
            return built == 0 ? null : NativeMemory.getBytes(out.address, ow * oh * channels);
        }
    }

    /** The input extended by the edge modes (stb's mappings) by {@code padX}, {@code padY} pixels each side. */
    static byte[] padded(byte[] input, int iw, int ih, int channels, int padX, int padY, int[] edges) {
        int pw = iw + 2 * padX, ph = ih + 2 * padY;
        byte[] out = new byte[pw * ph * channels];
        for (int y = 0; y < ph; y++) {
            for (int x = 0; x < pw; x++) {
                int sx = extended(edges[0], x - padX, iw), sy = extended(edges[1], y - padY, ih);
                if (sx >= 0 && sy >= 0) {
                    System.arraycopy(input, (sy * iw + sx) * channels, out, (y * pw + x) * channels, channels);
                }
            }
        }
        return out;
    }

    /** The input pixel that stands for pixel n of a row of max under an edge mode, -1 for the zero edge's outside. */
    static int extended(int mode, int n, int max) {
        return mode == STBImageResize.STBIR_EDGE_WRAP ? Math.floorMod(n, max)
                : mode == STBImageResize.STBIR_EDGE_ZERO ? (n >= 0 && n < max ? n : -1) : edge(mode, n, max);
    }

    /**
     * The same resize of the input padded by its edge modes by hand, the region moved inside the
     * padding, far from the padded input's own edges: what a region past the edges must give.
     */
    static byte[] paddedReference(byte[] input, int iw, int ih, int channels, int ow, int oh, double[] region,
            int[] edges, int[] filters) {
        int padX = 3 * iw + 8, padY = 3 * ih + 8;
        byte[] big = padded(input, iw, ih, channels, padX, padY, edges);
        double[] moved = {region[0] + padX, region[1] + padY, region[2] + padX, region[3] + padY};
        return resizeRegion(big, iw + 2 * padX, ih + 2 * padY, channels, ow, oh, moved,
                new int[] {STBImageResize.STBIR_EDGE_CLAMP, STBImageResize.STBIR_EDGE_CLAMP}, filters, 1);
    }

    /**
     * Input regions past the input's edges crashed or never returned (stb built its samplers for
     * regions within the input): 40x30 to 23x17 with the rows -5.5 to 35, wrapped vertically, with
     * the triangle filter (SIGSEGV); both edges zero with the default filters, past every edge
     * (the resize never returned). Now a region past an edge sees the input extended by the edge
     * mode: every row of the table (a region past each edge, zoomed out with a border, panned
     * past one; each edge mode; shrinking and enlarging filters; in splits) matches the same
     * resize of the input padded by hand within 1.
     */
    static void resizeRegionsPastTheEdges() {
        int clamp = STBImageResize.STBIR_EDGE_CLAMP, reflect = STBImageResize.STBIR_EDGE_REFLECT,
                wrap = STBImageResize.STBIR_EDGE_WRAP, zero = STBImageResize.STBIR_EDGE_ZERO;
        int box = STBImageResize.STBIR_FILTER_BOX, triangle = STBImageResize.STBIR_FILTER_TRIANGLE,
                catmull = STBImageResize.STBIR_FILTER_CATMULLROM, mitchell = STBImageResize.STBIR_FILTER_MITCHELL,
                spline = STBImageResize.STBIR_FILTER_CUBICBSPLINE;
        Object[][] rows = {
            // name, input w h channels, output w h, region, edges, filters, splits
            {"the rows -5.5 to 35, wrapped, triangle", 40, 30, 1, 23, 17, new double[] {0, -5.5, 40, 35},
                new int[] {clamp, wrap}, new int[] {triangle, triangle}, 1},
            {"past every edge, zero, default filters", 40, 30, 1, 23, 17, new double[] {-5.5, -5.5, 45, 35},
                new int[] {zero, zero}, new int[] {mitchell, mitchell}, 1},
            {"past the left edge, clamp, enlarged", 17, 9, 3, 40, 21, new double[] {-6.25, 0, 12, 9},
                new int[] {clamp, clamp}, new int[] {catmull, catmull}, 2},
            {"past the right edge, reflect, shrunk", 40, 12, 4, 13, 5, new double[] {20.5, 0, 71, 12},
                new int[] {reflect, clamp}, new int[] {mitchell, triangle}, 1},
            {"past the top, reflect rows, enlarged", 9, 14, 2, 12, 40, new double[] {0, -9.75, 9, 8},
                new int[] {clamp, reflect}, new int[] {triangle, spline}, 3},
            {"past the bottom, zero rows, shrunk", 21, 30, 1, 8, 11, new double[] {1, 12.5, 20, 61},
                new int[] {clamp, zero}, new int[] {box, mitchell}, 2},
            {"zoomed out with a border, zero", 32, 24, 4, 24, 18, new double[] {-16, -12, 48, 36},
                new int[] {zero, zero}, new int[] {mitchell, mitchell}, 2},
            {"zoomed out with a border, clamp", 32, 24, 3, 24, 18, new double[] {-16, -12, 48, 36},
                new int[] {clamp, clamp}, new int[] {catmull, catmull}, 1},
            {"zoomed out three times, reflect", 20, 16, 1, 18, 14, new double[] {-20, -16, 40, 32},
                new int[] {reflect, reflect}, new int[] {triangle, triangle}, 1},
            {"tiled by wrapping, a half size each side", 20, 16, 2, 30, 24, new double[] {-10, -8, 30, 24},
                new int[] {wrap, wrap}, new int[] {catmull, triangle}, 2},
            {"panned past the right edge, wrap", 36, 20, 4, 36, 20, new double[] {13.5, 0, 49.5, 20},
                new int[] {wrap, clamp}, new int[] {mitchell, mitchell}, 1},
            {"panned past the bottom, wrap rows", 16, 32, 1, 16, 32, new double[] {0, 20.25, 16, 52.25},
                new int[] {clamp, wrap}, new int[] {box, catmull}, 3},
            {"panned down and left, clamp and zero", 24, 24, 3, 24, 24, new double[] {-7.5, 9.5, 16.5, 33.5},
                new int[] {clamp, zero}, new int[] {triangle, mitchell}, 1},
        };
        Random random = new Random(24);
        for (Object[] row : rows) {
            int iw = (int) row[1], ih = (int) row[2], channels = (int) row[3], ow = (int) row[4], oh = (int) row[5];
            double[] region = (double[]) row[6];
            int[] edges = (int[]) row[7], filters = (int[]) row[8];
            byte[] input = new byte[iw * ih * channels];
            random.nextBytes(input);
            byte[] got = resizeRegion(input, iw, ih, channels, ow, oh, region, edges, filters, (int) row[9]);
            assertTrue(got != null, row[0] + ": built");
            byte[] expected = paddedReference(input, iw, ih, channels, ow, oh, region, edges, filters);
            for (int k = 0; k < got.length; k++) {
                assertEquals(expected[k] & 0xff, got[k] & 0xff, 1, row[0] + ", byte " + k);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * Random regions past the edges, every edge mode and filter, 1 to 4 channels, in splits: each
     * resize completes (its case's time bound fails a hang) or, with the wrap edge only, whose
     * filters reach one input size past an edge at most, is refused; nothing is left allocated.
     */
    static void resizeRegionsPastTheEdgesSweep() {
        Random random = new Random(2424);
        int done = 0, refused = 0;
        for (int c = 0; c < 1500; c++) {
            int iw = 1 + random.nextInt(40), ih = 1 + random.nextInt(40), ow = 1 + random.nextInt(40),
                    oh = 1 + random.nextInt(40), channels = 1 + random.nextInt(4);
            int[] edges = {random.nextInt(4), random.nextInt(4)};
            int[] filters = {random.nextInt(7), random.nextInt(7)};
            double x0 = (random.nextInt(2000) - 1000) / 1000.0 * iw, y0 = (random.nextInt(2000) - 1000) / 1000.0 * ih;
            double x1 = x0 + (1 + random.nextInt(2500)) / 1000.0 * iw, y1 = y0 + (1 + random.nextInt(2500)) / 1000.0 * ih;
            if (x1 <= 0.01 * iw || y1 <= 0.01 * ih || x0 >= 0.99 * iw || y0 >= 0.99 * ih) {
                continue; // stb takes only regions that overlap the input
            }
            byte[] input = new byte[iw * ih * channels];
            random.nextBytes(input);
            byte[] got = resizeRegion(input, iw, ih, channels, ow, oh, new double[] {x0, y0, x1, y1}, edges, filters,
                    1 + random.nextInt(3));
            String what = iw + "x" + ih + " -> " + ow + "x" + oh + ", region " + x0 + ", " + y0 + " to " + x1 + ", "
                    + y1 + ", edges " + edges[0] + "/" + edges[1] + ", filters " + filters[0] + "/" + filters[1];
            if (got == null) {
                assertTrue(edges[0] == STBImageResize.STBIR_EDGE_WRAP || edges[1] == STBImageResize.STBIR_EDGE_WRAP,
                        what + ": refused");
                refused++;
            } else {
                done++;
            }
        }
        assertTrue(done > 800 && refused > 50, done + " resized, " + refused + " refused");
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * The vertical axis took the horizontal axis's sampler, its input size included, whenever both
     * had the same filter, edge, scale, offset and output size, whatever their input sizes: input
     * regions of the same span at the end of the shorter side. Wider than high, it read the rows
     * below the region from past the input's end (garbage in the last rows, a heap read past the
     * block under AddressSanitizer); higher than wide, it trimmed or folded its rows at the width
     * (12x40, the region 4, 4 to 12, 12 to 30x30 with Catmull-Rom: the last rows off by up to 86).
     * Each resize, whole and in splits, matches a direct weighting within 1.
     */
    static void resizeVerticalListsOfItsOwnInput() {
        int clamp = STBImageResize.STBIR_EDGE_CLAMP, reflect = STBImageResize.STBIR_EDGE_REFLECT,
                zero = STBImageResize.STBIR_EDGE_ZERO;
        int triangle = STBImageResize.STBIR_FILTER_TRIANGLE, catmull = STBImageResize.STBIR_FILTER_CATMULLROM,
                mitchell = STBImageResize.STBIR_FILTER_MITCHELL;
        // input width, height, output size, region x0 = y0, x1 = y1, filter, edge
        int[][] cases = {
            {32, 16, 24, 0, 16, catmull, zero},
            {32, 16, 8, 0, 16, mitchell, zero},
            {40, 12, 12, 2, 12, triangle, zero},
            {16, 32, 24, 0, 16, catmull, clamp},
            {16, 32, 8, 0, 16, mitchell, reflect},
            {12, 40, 30, 4, 12, catmull, zero},
            {30, 7, 20, 1, 7, mitchell, zero},
            {12, 40, 30, 4, 12, catmull, clamp},
            {36, 13, 1, 6, 13, mitchell, zero},
        };
        Random random = new Random(49);
        for (int[] c : cases) {
            int iw = c[0], ih = c[1], size = c[2];
            byte[] input = new byte[iw * ih];
            random.nextBytes(input);
            int[] expected = referenceImage(input, iw, ih, 1,
                    axisWeights(iw, size, (double) c[3] / iw, (double) c[4] / iw, c[5], c[6]),
                    axisWeights(ih, size, (double) c[3] / ih, (double) c[4] / ih, c[5], c[6]));
            for (int splits : new int[] {1, 3}) {
                String what = iw + "x" + ih + ", the region " + c[3] + " to " + c[4] + " to " + size + "x" + size
                        + ", filter " + c[5] + ", edge " + c[6] + ", " + splits + " splits";
                byte[] got = resizeRegion(input, iw, ih, 1, size, size, new double[] {c[3], c[3], c[4], c[4]},
                        new int[] {c[6], c[6]}, new int[] {c[5], c[5]}, splits);
                assertTrue(got != null, what + ": built");
                for (int k = 0; k < expected.length; k++) {
                    assertEquals(expected[k], got[k] & 0xff, 1, what + ", byte " + k);
                }
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * An input sub-rectangle with fractional bounds, shrinking: the input range began one pixel
     * after the first contributor, which was decoded before the decode buffer, into other scratch
     * (float, 2x7 to 1x5 is the fuzzer's reproducer; 8-bit ones like these came out wrong by up to
     * 160). Each resize, whole and in splits, matches a direct weighting within 1.
     */
    static void resizeInputSubrectFirstPixel() {
        Random random = new Random(21);
        // input width, height, output width, height, horizontal and vertical filter and edge; s0, t0, s1, t1 in 512ths
        int[][] cases = {
            {2, 7, 1, 5, STBImageResize.STBIR_FILTER_TRIANGLE, STBImageResize.STBIR_FILTER_MITCHELL,
                STBImageResize.STBIR_EDGE_CLAMP, STBImageResize.STBIR_EDGE_CLAMP, 163, 222, 469, 438},
            {2, 5, 1, 8, STBImageResize.STBIR_FILTER_TRIANGLE, STBImageResize.STBIR_FILTER_CATMULLROM,
                STBImageResize.STBIR_EDGE_REFLECT, STBImageResize.STBIR_EDGE_REFLECT, 141, 239, 433, 375},
            {2, 4, 1, 2, STBImageResize.STBIR_FILTER_TRIANGLE, STBImageResize.STBIR_FILTER_MITCHELL,
                STBImageResize.STBIR_EDGE_REFLECT, STBImageResize.STBIR_EDGE_REFLECT, 171, 230, 437, 499},
            {3, 5, 1, 6, STBImageResize.STBIR_FILTER_BOX, STBImageResize.STBIR_FILTER_MITCHELL,
                STBImageResize.STBIR_EDGE_REFLECT, STBImageResize.STBIR_EDGE_CLAMP, 128, 107, 327, 283},
            {5, 2, 1, 4, STBImageResize.STBIR_FILTER_BOX, STBImageResize.STBIR_FILTER_CATMULLROM,
                STBImageResize.STBIR_EDGE_CLAMP, STBImageResize.STBIR_EDGE_CLAMP, 158, 243, 263, 443}};
        for (int[] c : cases) {
            int iw = c[0], ih = c[1], ow = c[2], oh = c[3];
            double s0 = c[8] / 512.0, t0 = c[9] / 512.0, s1 = c[10] / 512.0, t1 = c[11] / 512.0;
            byte[] input = new byte[iw * ih];
            random.nextBytes(input);
            int[] expected = referenceImage(input, iw, ih, 1, axisWeights(iw, ow, s0, s1, c[4], c[6]),
                    axisWeights(ih, oh, t0, t1, c[5], c[7]));
            for (int splits : new int[] {0, 2}) {
                String what = iw + "x" + ih + " -> " + ow + "x" + oh + ", sub-rectangle " + c[8] + " " + c[9] + " " + c[10]
                        + " " + c[11] + " /512, filters " + c[4] + "/" + c[5] + ", edges " + c[6] + "/" + c[7]
                        + (splits == 0 ? "" : ", in " + splits + " splits");
                try (ResizeRecord resize = new ResizeRecord(); NativeBytes in = new NativeBytes(input);
                        NativeBlock out = new NativeBlock(ow * oh)) {
                    long record = resize.address;
                    STBImageResize.nstbir_resize_init(record, in.address, iw, ih, 0, out.address, ow, oh, 0,
                            STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_TYPE_UINT8);
                    STBImageResize.nstbir_set_filters(record, c[4], c[5]);
                    STBImageResize.nstbir_set_edgemodes(record, c[6], c[7]);
                    assertEquals(1, STBImageResize.nstbir_set_input_subrect(record, s0, t0, s1, t1), what);
                    if (splits == 0) {
                        assertEquals(1, STBImageResize.nstbir_resize_extended(record), what);
                    } else {
                        int built = STBImageResize.nstbir_build_samplers_with_splits(record, splits);
                        for (int s = 0; s < built; s++) {
                            assertEquals(1, STBImageResize.nstbir_resize_extended_split(record, s, 1), what);
                        }
                        STBImageResize.nstbir_free_samplers(record);
                    }
                    assertNearReference(what, expected, out.address);
                }
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * A CFF glyph whose outline starts with a line: its distance field read the point before the
     * first vertex (a read before the vertex block, seen under AddressSanitizer). Each field is
     * built and released, and the outline has no move to start from.
     */
    static void sdfOutlineStartingWithALine() {
        byte[] font = reproducer("cff_line_first_sdf_underread.otf");
        // The padding the font check asks for follows the data, as the API lays fonts out.
        try (NativeBlock data = new NativeBlock(font.length + FontCheck.PADDING);
                NativeBlock info = new NativeBlock(STBTTFontinfo.SIZEOF); NativeBlock box = new NativeBlock(16)) {
            NativeMemory.putBytes(data.address, font);
            assertEquals(1, STBTruetype.nstbtt_InitFont(info.address, data.address, 0));
            float scale = STBTruetype.nstbtt_ScaleForPixelHeight(info.address, 24) / 2;
            for (int codepoint : new int[] {'A', 'g', '&', 0xE9, 0x20AC}) {
                long field = STBTruetype.nstbtt_GetCodepointSDF(info.address, scale, codepoint, 2, (byte) 128, 32f,
                        box.address, box.address + 4, box.address + 8, box.address + 12);
                STBTruetype.nstbtt_FreeSDF(field, 0);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * A CID-keyed CFF font whose FDSelect gives every glyph font dict 12 of an FDArray of one: stb
     * took "dict 12" from the bytes past the array and followed its Private DICT half a gigabyte
     * past the font. The glyph now has no local subroutines, so its outline (which calls one) is
     * empty, and every query of it returns.
     */
    static void cffFontDictPastTheArray() {
        byte[] font = Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/crafted/cff_fdselect_wild_private.otf"));
        try (NativeBlock data = new NativeBlock(font.length + FontCheck.PADDING);
                NativeBlock info = new NativeBlock(STBTTFontinfo.SIZEOF); NativeBlock out = new NativeBlock(16)) {
            NativeMemory.putBytes(data.address, font);
            assertEquals(1, STBTruetype.nstbtt_InitFont(info.address, data.address, 0));
            NativeMemory.putLong(out.address, -1);
            assertEquals(0, STBTruetype.nstbtt_GetGlyphShape(info.address, 1, out.address), "outline");
            assertEquals(0, NativeMemory.getLong(out.address), "no vertex block");
            assertEquals(1, STBTruetype.nstbtt_GetGlyphBox(info.address, 1, out.address, out.address + 4,
                    out.address + 8, out.address + 12), "box");
            assertArrayEquals(new byte[16], NativeMemory.getBytes(out.address, 16), "an empty box");
            long bitmap = STBTruetype.nstbtt_GetGlyphBitmap(info.address, 0.05f, 0.05f, 1, out.address,
                    out.address + 4, 0, 0);
            STBTruetype.nstbtt_FreeBitmap(bitmap, 0);
        }
        // A dict past the array that stb would find in the FDArray's own bytes, naming the real
        // Private DICT: glyph 2 (FDSelect 2) gets no subroutines, glyph 1 (FDSelect 0) draws with them.
        byte[] stray = strayFontDictFont();
        try (NativeBlock data = new NativeBlock(stray.length + FontCheck.PADDING);
                NativeBlock info = new NativeBlock(STBTTFontinfo.SIZEOF); NativeBlock out = new NativeBlock(16)) {
            NativeMemory.putBytes(data.address, stray);
            assertEquals(1, STBTruetype.nstbtt_InitFont(info.address, data.address, 0));
            int[] expected = {0, 5, 0};
            for (int glyph = 1; glyph <= 2; glyph++) {
                int count = STBTruetype.nstbtt_GetGlyphShape(info.address, glyph, out.address);
                STBTruetype.nstbtt_FreeShape(info.address, NativeMemory.getLong(out.address));
                assertEquals(expected[glyph], count, "vertices of glyph " + glyph);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * A CID font whose FDArray holds one dict, laid out so that stb, asked for dict 2, reads its
     * offsets from the dict's first two bytes and finds the real Private DICT; FDSelect (format 0)
     * gives glyph 1 dict 0 and glyph 2 dict 2. Both glyphs call local subroutine 0, a square.
     */
    static byte[] strayFontDictFont() {
        byte[] call = FontBuilder.bytes(FontBuilder.number(0), FontBuilder.number(0),
                new byte[] {FontBuilder.RMOVETO}, FontBuilder.number(FontBuilder.subrNumber(0, 1)),
                new byte[] {FontBuilder.CALLSUBR, FontBuilder.ENDCHAR});
        byte[] square = FontBuilder.bytes(FontBuilder.number(0), FontBuilder.number(100), FontBuilder.number(100),
                FontBuilder.number(0), FontBuilder.number(0), FontBuilder.number(-100),
                new byte[] {FontBuilder.RLINETO, FontBuilder.RETURN});
        return new FontBuilder.Cff().glyph(call).glyph(call).localSubr(square).cidRaw((size, at) -> {
            byte[] privateOp = FontBuilder.bytes(FontBuilder.int32(size), FontBuilder.int32(at), new byte[] {18});
            // Dict 2's offsets are the bytes at 3 + 2 and 4 + 2: 3 and 3 + 11, the Private operator.
            byte[] dict = FontBuilder.bytes(new byte[] {3, (byte) (3 + privateOp.length)}, privateOp);
            return FontBuilder.bytes(new byte[] {0, 1, 1, 1, (byte) (1 + dict.length)}, dict);
        }, new byte[] {0, 0, 0, 2}).font();
    }

    /**
     * Global subroutines nested 4 deep with 20 calls each make 160,000 lines out of a few hundred
     * bytes (9 deep, 20^9 lines: a glyph that never finishes). A charstring run now stops after 65,536
     * operands and operators, an empty outline; 3 deep (8,000 lines, about 49,000 operations) still
     * draws every line.
     */
    static void cffCharstringOperationLimit() {
        int[][] cases = {{4, 20, 0}, {3, 20, 8002}};
        for (int[] c : cases) {
            byte[] font = CraftedFontsTest.nestedSubrs(c[0], c[1]);
            try (NativeBlock data = new NativeBlock(font.length + FontCheck.PADDING);
                    NativeBlock info = new NativeBlock(STBTTFontinfo.SIZEOF); NativeBlock out = new NativeBlock(16)) {
                NativeMemory.putBytes(data.address, font);
                assertEquals(1, STBTruetype.nstbtt_InitFont(info.address, data.address, 0));
                int count = STBTruetype.nstbtt_GetGlyphShape(info.address, 1, out.address);
                STBTruetype.nstbtt_FreeShape(info.address, NativeMemory.getLong(out.address));
                assertEquals(c[2], count, c[0] + " deep, " + c[1] + " calls each");
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * Every vertex of a raw outline is written whole: a move, line or quadratic curve has a second
     * control point of 0 and a padding byte of 0 (TrueType outlines and the vertices stb closes
     * contours with held heap bytes there), on every glyph of the fixture fonts, CFF included.
     */
    static void glyphVerticesSecondControlPoint() {
        Path[] files = {Fonts.DEJAVU_SANS, Fonts.fixture("kern.ttf"), Fonts.fixture("cff.otf"),
            Fonts.fixture("no-os2.ttf"), Fonts.fixture("svg.ttf")};
        int checked = 0, cubic = 4; // STBTT_vcubic
        for (Path file : files) {
            try (Fonts.Loaded font = new Fonts.Loaded(file);
                    org.zarvik.stb.api.font.Font api = org.zarvik.stb.api.font.Font.of(font.bytes);
                    NativeBlock pointer = new NativeBlock(8)) {
                for (int glyph = 0; glyph < api.glyphCount(); glyph++) {
                    int count = STBTruetype.nstbtt_GetGlyphShape(font.info, glyph, pointer.address);
                    long outline = NativeMemory.getAddress(pointer.address);
                    for (int i = 0; i < count; i++) {
                        long v = outline + (long) StbttVertex.SIZEOF * i;
                        if (NativeMemory.getByte(v + StbttVertex.TYPE) != cubic) {
                            String what = file.getFileName() + ", glyph " + glyph + ", vertex " + i;
                            assertEquals(0, NativeMemory.getShort(v + StbttVertex.CX1), what + ": cx1");
                            assertEquals(0, NativeMemory.getShort(v + StbttVertex.CY1), what + ": cy1");
                            assertEquals(0, NativeMemory.getByte(v + StbttVertex.PADDING), what + ": padding");
                            checked++;
                        }
                    }
                    STBTruetype.nstbtt_FreeShape(font.info, outline);
                }
            }
        }
        assertTrue(checked > 10000, "vertices checked: " + checked);
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * Baking a glyph wider than the atlas (an em dash at 400 px into a 1-pixel-wide atlas, an M at
     * 100 px into a 2-pixel-wide one) wrote it across the following rows and past the bitmap. Now
     * the bake stops before that glyph with minus the number baked (0 here, the first one), as it
     * does for a glyph too tall for the rows left; nothing past the bitmap changes.
     */
    static void bakeGlyphWiderThanTheAtlas() {
        int guard = 1 << 16;
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS); NativeBlock chars = new NativeBlock(20 * 2)) {
            int[][] bakes = {{400, 1, 28, 0x2014}, {100, 2, 80, 'M'}, {60, 20, 200, 'W'}};
            for (int[] bake : bakes) {
                int width = bake[1], height = bake[2];
                try (NativeBlock atlas = new NativeBlock((long) width * height + guard)) {
                    byte[] marks = new byte[guard];
                    Arrays.fill(marks, (byte) 0x5A);
                    NativeMemory.putBytes(atlas.address + (long) width * height, marks);
                    int result = STBTruetype.nstbtt_BakeFontBitmap(font.data, 0, bake[0], atlas.address, width, height,
                            bake[3], 2, chars.address);
                    String what = "bake at " + bake[0] + " px into " + width + " x " + height;
                    assertEquals(0, result, what);
                    assertArrayEquals(marks, NativeMemory.getBytes(atlas.address + (long) width * height, guard),
                            what + ": the bytes past the atlas");
                }
            }
            // A glyph exactly as wide as the row allows still bakes.
            try (NativeBlock atlas = new NativeBlock(64 * 64)) {
                assertTrue(STBTruetype.nstbtt_BakeFontBitmap(font.data, 0, 20, atlas.address, 64, 64, 'M', 1,
                        chars.address) > 0, "an M at 20 px into 64 x 64");
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    // ---- Loaders ----------------------------------------------------------------------------------

    /**
     * A Softimage PIC whose packets end early: the load fails with the loader's reason for every
     * wanted channel count (the freed result used to go on to the channel conversion), and the
     * complete file still decodes.
     */
    static void picFailedDecode() {
        byte[] whole = ImageFixtures.pic(4, 4, 0xe0);
        byte[] cut = Arrays.copyOf(whole, whole.length - 40);
        for (int wanted = 0; wanted <= 4; wanted++) {
            try (NativeBytes file = new NativeBytes(cut)) {
                int[] x = {0}, y = {0}, n = {0};
                assertEquals(0, STBImage.nstbi_load_from_memory(file.address, file.length, x, y, n, wanted),
                        "wanted " + wanted);
                assertEquals("PIC file too short", ImageFixtures.failure(), "wanted " + wanted);
            }
            try (NativeBytes file = new NativeBytes(whole)) {
                int[] x = {0}, y = {0}, n = {0};
                long decoded = STBImage.nstbi_load_from_memory(file.address, file.length, x, y, n, wanted);
                assertNotEquals(0, decoded, "wanted " + wanted + ": " + ImageFixtures.failure());
                STBImage.nstbi_image_free(decoded);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    // ---- Rectangle packing -------------------------------------------------------------------------

    /**
     * Packing ranges in one call, a code point the font lacks in a later range than the first one
     * (which stb draws once, as glyph 0) took a copy of the record at the first one's index, but in
     * its own range's records: past their end when that range is shorter (a read 2,520 bytes past
     * a block of 56 here; garbage for a quad). It now takes the first one's record, wherever it is.
     */
    static void packMissingGlyphOfAnEarlierRange() {
        int missing = 0x10fff0; // a plane-16 private-use code point DejaVu has no glyph for
        int[][] lists = new int[2][];
        lists[0] = new int[100];
        for (int i = 0; i < 100; i++) {
            lists[0][i] = i == 90 ? missing : 'A' + i % 26;
        }
        lists[1] = new int[] {missing + 1, 'B'};
        try (Fonts.Loaded sans = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            long pixels = NativeMemory.calloc(512 * 512), spc = NativeMemory.calloc(StbttPackContext.SIZEOF);
            long ranges = NativeMemory.calloc(2L * StbttPackRange.SIZEOF);
            long[] chardata = new long[2], codepoints = new long[2];
            try {
                assertEquals(1, STBTruetype.nstbtt_PackBegin(spc, pixels, 512, 512, 0, 1, 0));
                for (int r = 0; r < 2; r++) {
                    chardata[r] = NativeMemory.calloc((long) lists[r].length * StbttPackedchar.SIZEOF);
                    codepoints[r] = NativeMemory.calloc(4L * lists[r].length);
                    for (int i = 0; i < lists[r].length; i++) {
                        NativeMemory.putInt(codepoints[r] + 4L * i, lists[r][i]);
                    }
                    PackSupport.putRange(ranges + (long) r * StbttPackRange.SIZEOF, 20f, 0, codepoints[r],
                            lists[r].length, chardata[r]);
                }
                assertEquals(1, STBTruetype.nstbtt_PackFontRanges(spc, sans.data, 0, ranges, 2));
                STBTruetype.nstbtt_PackEnd(spc);
                int size = StbttPackedchar.SIZEOF;
                byte[] first = NativeMemory.getBytes(chardata[0] + 90L * size, size);
                assertTrue(first[0] != 0 || first[1] != 0 || first[2] != 0, "the first missing glyph is placed");
                assertArrayEquals(first, NativeMemory.getBytes(chardata[1], size), "the second is a copy of it");
            } finally {
                for (int r = 0; r < 2; r++) {
                    NativeMemory.free(chardata[r]);
                    NativeMemory.free(codepoints[r]);
                }
                NativeMemory.free(ranges);
                NativeMemory.free(spc);
                NativeMemory.free(pixels);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * A target 0 wide with stb's default rounding: packing used to divide by a width quantum of 0.
     * Now nothing with a width fits, and packing reports it.
     */
    static void rectPackZeroWidthTarget() {
        for (int nodes : new int[] {1, 4}) {
            try (NativeBlock context = new NativeBlock(StbrpContext.SIZEOF);
                    NativeBlock nodeArray = new NativeBlock((long) StbrpNode.SIZEOF * nodes);
                    NativeBlock rects = new NativeBlock(StbrpRect.SIZEOF * 2L)) {
                STBRectPack.nstbrp_init_target(context.address, 0, 16, nodeArray.address, nodes);
                for (int i = 0; i < 2; i++) {
                    NativeMemory.putInt(rects.address + (long) StbrpRect.SIZEOF * i + StbrpRect.W, 3 + i);
                    NativeMemory.putInt(rects.address + (long) StbrpRect.SIZEOF * i + StbrpRect.H, 2);
                }
                assertEquals(0, STBRectPack.nstbrp_pack_rects(context.address, rects.address, 2), nodes + " nodes");
                for (int i = 0; i < 2; i++) {
                    assertEquals(0, NativeMemory.getInt(rects.address + (long) StbrpRect.SIZEOF * i
                            + StbrpRect.WAS_PACKED), "rectangle " + i + " left out");
                }
            }
        }
    }

    // ---- Writers ----------------------------------------------------------------------------------

    /** A PNG without columns is refused before anything is allocated or written. */
    /** An 8-bit palette PNG, 4x1, pixels 0 to 3, over a palette of {@code entries} (the first 10 20 30, then {@code fill}). */
    static byte[] palettePng(int entries, byte fill) {
        byte[] palette = new byte[3 * entries];
        java.util.Arrays.fill(palette, fill);
        palette[0] = 0x10;
        palette[1] = 0x20;
        palette[2] = 0x30;
        byte[] ihdr = {0, 0, 0, 4, 0, 0, 0, 1, 8, 3, 0, 0, 0};
        byte[] idat = TestSupport.deflate(new byte[] {0, 0, 1, 2, 3}, true, 6);
        return TestSupport.concat(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
                ImageFixtures.chunk("IHDR", ihdr), ImageFixtures.chunk("PLTE", palette), ImageFixtures.chunk("IDAT", idat),
                ImageFixtures.chunk("IEND", new byte[0]));
    }

    /**
     * Pixels indexing past the palette read 0, after a decode whose 256-entry palette (bytes C8) was
     * left on the stack where stb keeps the next decode's palette.
     */
    static void pngPaletteIndexPastTheEntries() {
        byte[] full = palettePng(256, (byte) 0xc8), one = palettePng(1, (byte) 0);
        for (int channels : new int[] {3, 4}) {
            for (int round = 0; round < 3; round++) {
                assertTrue(DecodedBytes.raw(full, PixelType.UINT8, channels) != null);
                byte[] pixels = DecodedBytes.raw(one, PixelType.UINT8, channels);
                byte[] expected = new byte[4 * channels];
                expected[0] = 0x10;
                expected[1] = 0x20;
                expected[2] = 0x30;
                if (channels == 4) expected[3] = (byte) 0xff;
                assertArrayEquals(expected, pixels, channels + " channels, round " + round);
            }
        }
    }

    static void pngWidthZero() {
        try (WriteBuffer out = new WriteBuffer(); NativeBlock pixels = new NativeBlock(64)) {
            for (int comp = 1; comp <= 4; comp++) {
                assertEquals(0, STBImageWrite.nstbi_write_png_to_func(WriteBuffer.function(), out.context, 0, 3, comp,
                        pixels.address, 0), "comp " + comp);
            }
            assertEquals(0, out.calls());
            Path file = TestSupport.workDir("mended").resolve("width0.png");
            try {
                Files.deleteIfExists(file);
                long name = NativeMemory.utf8(file.toString());
                try {
                    assertEquals(0, STBImageWrite.nstbi_write_png(name, 0, 3, 4, pixels.address, 0));
                } finally {
                    NativeMemory.free(name);
                }
                assertTrue(Files.notExists(file), "no file created");
            } catch (java.io.IOException e) {
                throw new java.io.UncheckedIOException(e);
            }
        }
        assertEquals(0, CountingAllocators.calls(Allocators.MALLOC));
    }

    /** Allocations of a successful run: the k-th of them is the last one a sweep needs to fail. */
    static long allocationsOf(Runnable run) {
        CountingAllocators.reset();
        run.run();
        return CountingAllocators.calls(Allocators.MALLOC) + CountingAllocators.calls(Allocators.REALLOC);
    }

    /**
     * The k-th allocation of the PNG writer, of the zlib compressor and of the HDR writer fails, for
     * every k of a successful run: each fails cleanly (0, no block left) or still writes a file that
     * decodes to the same pixels.
     */
    static void writersUnderAllocationFailure() {
        int w = 48, h = 40;
        byte[] rgba = new byte[w * h * 4];
        new Random(3).nextBytes(rgba);
        for (int i = 0; i < rgba.length; i += 7) {
            rgba[i] = 0; // runs for the compressor to match
        }
        try (NativeBytes pixels = new NativeBytes(rgba)) {
            long allocations = allocationsOf(() -> {
                try (WriteBuffer out = new WriteBuffer()) {
                    assertEquals(1, STBImageWrite.nstbi_write_png_to_func(WriteBuffer.function(), out.context, w, h,
                            4, pixels.address, 0));
                }
            });
            assertTrue(allocations > 5, allocations + " allocations");
            int failed = 0;
            for (int k = 1; k <= allocations; k++) {
                byte[] png;
                try (WriteBuffer out = new WriteBuffer()) {
                    CountingAllocators.reset();
                    CountingAllocators.failAllocation(k);
                    int result = STBImageWrite.nstbi_write_png_to_func(WriteBuffer.function(), out.context, w, h, 4,
                            pixels.address, 0);
                    CountingAllocators.failAllocation(0);
                    assertEquals(0, CountingAllocators.liveBlocks(), "allocation " + k);
                    if (result == 0) {
                        failed++;
                        assertEquals(0, out.calls(), "allocation " + k);
                        continue;
                    }
                    png = out.contents();
                }
                try (NativeBytes file = new NativeBytes(png)) {
                    int[] x = {0}, y = {0}, n = {0};
                    long decoded = STBImage.nstbi_load_from_memory(file.address, file.length, x, y, n, 4);
                    assertNotEquals(0, decoded, "allocation " + k + ": " + ImageFixtures.failure());
                    assertArrayEquals(rgba, NativeMemory.getBytes(decoded, rgba.length), "allocation " + k);
                    STBImage.nstbi_image_free(decoded);
                }
            }
            assertTrue(failed > 0, "some failed allocation fails the PNG");

            try (NativeBlock outLength = new NativeBlock(8)) {
                long compress = STBImageWrite.nstbi_zlib_compress();
                long whole = allocationsOf(() -> STBImage.nstbi_image_free(WriteBuffer.callZlibCompress(compress,
                        pixels.address, rgba.length, outLength.address, 8)));
                for (int k = 1; k <= whole; k++) {
                    CountingAllocators.reset();
                    CountingAllocators.failAllocation(k);
                    long stream = WriteBuffer.callZlibCompress(compress, pixels.address, rgba.length,
                            outLength.address, 8);
                    CountingAllocators.failAllocation(0);
                    if (stream != 0) {
                        byte[] deflated = NativeMemory.getBytes(stream, NativeMemory.getInt(outLength.address));
                        STBImage.nstbi_image_free(stream);
                        assertArrayEquals(rgba, inflate(deflated, rgba.length), "allocation " + k);
                    }
                    assertEquals(0, CountingAllocators.liveBlocks(), "allocation " + k);
                }
            }
        }

        float[] hdr = new float[32 * 3 * 3];
        Arrays.fill(hdr, 0.25f);
        try (WriteBuffer out = new WriteBuffer()) {
            CountingAllocators.reset();
            CountingAllocators.failAllocation(1);
            assertEquals(0, STBImageWrite.nstbi_write_hdr_to_func(WriteBuffer.function(), out.context, 32, 3, 3, hdr));
            CountingAllocators.failAllocation(0);
            assertEquals(0, out.calls());
            assertEquals(0, CountingAllocators.liveBlocks());
        }
    }

    static byte[] inflate(byte[] zlib, int length) {
        java.util.zip.Inflater inflater = new java.util.zip.Inflater();
        inflater.setInput(zlib);
        byte[] out = new byte[length + 1];
        try {
            int n = inflater.inflate(out);
            assertTrue(inflater.finished(), "a whole zlib stream");
            return Arrays.copyOf(out, n);
        } catch (java.util.zip.DataFormatException e) {
            throw new AssertionError(e);
        } finally {
            inflater.end();
        }
    }

    // ---- Decoding under allocation failure --------------------------------------------------------

    interface Load {
        long from(long data, int length, int[] x, int[] y, int[] n);
    }

    /**
     * 8-bit and 16-bit PNGs loaded as 8-bit, 16-bit and float pixels, flipped or not, with the k-th
     * allocation failing for every k of a successful load: each failed load reports "Out of memory"
     * (the float loader reports a failure of the 8-bit decode under it as an unknown image) and
     * leaves no block behind.
     */
    static void pngLoadUnderAllocationFailure() {
        BufferedImage grey16 = new BufferedImage(20, 12, BufferedImage.TYPE_USHORT_GRAY);
        BufferedImage rgb8 = ImageFixtures.pattern(20, 12, BufferedImage.TYPE_3BYTE_BGR);
        for (int y = 0; y < 12; y++) {
            for (int x = 0; x < 20; x++) {
                grey16.getRaster().setSample(x, y, 0, (x * 3001 + y * 977) & 0xffff);
            }
        }
        Map<String, Load> loads = new LinkedHashMap<>();
        loads.put("8-bit", (d, l, x, y, n) -> STBImage.nstbi_load_from_memory(d, l, x, y, n, 0));
        loads.put("16-bit", (d, l, x, y, n) -> STBImage.nstbi_load_16_from_memory(d, l, x, y, n, 0));
        loads.put("float", (d, l, x, y, n) -> STBImage.nstbi_loadf_from_memory(d, l, x, y, n, 0));
        for (BufferedImage image : new BufferedImage[] {grey16, rgb8}) {
            try (NativeBytes png = new NativeBytes(ImageFixtures.encode(image, "png"))) {
                for (Map.Entry<String, Load> load : loads.entrySet()) {
                    for (int flip = 0; flip <= 1; flip++) {
                        String what = image.getType() + " as " + load.getKey() + ", flip " + flip;
                        STBImage.stbi_set_flip_vertically_on_load_thread(flip);
                        Load l = load.getValue();
                        long allocations = allocationsOf(() -> {
                            long pixels = l.from(png.address, png.length, new int[1], new int[1], new int[1]);
                            assertNotEquals(0, pixels, what);
                            STBImage.nstbi_image_free(pixels);
                        });
                        for (int k = 1; k <= allocations; k++) {
                            CountingAllocators.reset();
                            CountingAllocators.failAllocation(k);
                            long pixels = l.from(png.address, png.length, new int[1], new int[1], new int[1]);
                            CountingAllocators.failAllocation(0);
                            assertEquals(0, pixels, what + ": allocation " + k);
                            String reason = ImageFixtures.failure();
                            assertTrue(reason.equals("Out of memory")
                                    || load.getKey().equals("float") && reason.equals(ImageFixtures.UNKNOWN),
                                    what + ": allocation " + k + ": " + reason);
                            assertEquals(0, CountingAllocators.liveBlocks(), what + ": allocation " + k);
                        }
                    }
                }
            } finally {
                STBImage.stbi_set_flip_vertically_on_load_thread(0);
            }
        }
    }
}
