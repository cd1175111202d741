package org.zarvik.stb.test.reliability.mutation;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.function.Consumer;
import org.zarvik.stb.test.support.OggCraft;
import org.zarvik.stb.test.support.OggCraft.Codebook;
import org.zarvik.stb.test.support.OggCraft.Mapping;
import org.zarvik.stb.test.support.OggCraft.Residue;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Ogg Vorbis streams built rather than damaged: valid pages around headers whose counts, sizes,
 * indices and flags are hostile (codebook entries × dimensions and lookup types, floor, residue,
 * mapping and mode counts, residue ranges and classbooks, submaps and their indices, channel
 * counts, block sizes, page sizes and flags). The systematic mutations set one field at a time to
 * each of its edge values; the random ones draw a whole description, then sometimes flip a byte.
 * Each stream goes through {@link VorbisMutations#exercise}.
 */
public final class CraftedOggMutations extends BuiltFamily {
    private final VorbisMutations exercise = new VorbisMutations();

    public CraftedOggMutations() {
        super("ogg-crafted", TestSupport.sourceDir().resolve("tests/fixtures/crafted/vorbis_first_frame_temp.ogg"),
                edges());
    }

    /** A stream of the default description with one field changed. */
    private static Edge edge(String detail, Consumer<OggCraft.Stream> change) {
        return new Edge(detail, () -> new OggCraft.Stream().with(change).bytes());
    }

    private static List<Edge> edges() {
        List<Edge> edges = new ArrayList<>();
        for (int channels : new int[] {0, 1, 2, 16, 17, 255}) {
            edges.add(edge("channels " + channels, s -> s.channels = channels));
        }
        for (int[] logs : new int[][] {{0, 0}, {5, 8}, {6, 6}, {13, 13}, {12, 14}, {15, 15}, {11, 8}}) {
            edges.add(edge("block sizes 2^" + logs[0] + ", 2^" + logs[1], s -> {
                s.blockLog0 = logs[0];
                s.blockLog1 = logs[1];
            }));
        }
        int[][] shapes = {{0, 0}, {0, 1}, {1, 1}, {2, 0}, {1, 65535}, {65536, 32767}, {16384, 16384}, {65535, 65535},
            {32768, 65536 - 1}, {2, 40}, {3, 20}, {46341, 46341}};
        for (int[] shape : shapes) {
            for (int lookup = 0; lookup <= 3; lookup++) {
                int type = lookup;
                edges.add(edge("codebook " + shape[0] + " x " + shape[1] + " lookup " + type,
                        s -> s.codebooks = List.of(Codebook.scalar(2), new Codebook(shape[0], shape[1], type, 16))));
            }
        }
        edges.add(edge("256 codebooks", s -> s.codebooks = new ArrayList<>(java.util.Collections.nCopies(256, Codebook.scalar(4)))));
        int[][] residues = {{0, 0, 0, 1, 1, 0}, {1, 256, 0, 16, 1, 0}, {2, 0, 0xffffff, 1, 64, 0}, {3, 0, 256, 16, 1, 0},
            {0, 0, 256, 1 << 24, 1, 0}, {2, 0xfffff0, 0xffffff, 1, 1, 0}, {1, 0, 256, 16, 1, 1}, {0, 0, 256, 16, 1, 255}};
        for (int[] r : residues) {
            edges.add(edge("residue " + Arrays.toString(r),
                    s -> s.residues = List.of(new Residue(r[0], r[1], r[2], r[3], r[4], r[5]))));
        }
        for (int submaps = 1; submaps <= 16; submaps += 5) {
            int n = submaps;
            edges.add(edge(n + " submaps, floor past the count", s -> {
                int[] floors = new int[n];
                floors[n - 1] = n;
                s.floors = n;
                s.mappings = List.of(new Mapping(floors, new int[n], new int[] {n - 1}));
            }));
        }
        edges.add(edge("residue index past the count", s -> s.mappings = List.of(new Mapping(new int[] {0}, new int[] {1}, new int[1]))));
        edges.add(edge("mux past the submaps", s -> {
            s.channels = 2;
            s.mappings = List.of(new Mapping(new int[] {0, 0}, new int[] {0, 0}, new int[] {0, 2}));
        }));
        edges.add(edge("mode mapping past the count", s -> s.modes = new int[][] {{0, 1}}));
        edges.add(edge("64 modes of long blocks", s -> {
            s.modes = new int[64][];
            Arrays.fill(s.modes, new int[] {1, 0});
        }));
        for (int floors : new int[] {1, 64}) {
            edges.add(edge(floors + " floors", s -> s.floors = floors));
        }
        for (int pageBytes : new int[] {1, 254, 255, 256}) {
            edges.add(edge("pages of " + pageBytes + " bytes", s -> {
                s.codebooks = List.of(Codebook.scalar(2), Codebook.scalar(600));
                s.pageBytes = pageBytes;
            }));
        }
        for (int page = 0; page < 4; page++) {
            for (int flags = 0; flags < 8; flags++) {
                int[] pageFlags = {-1, -1, -1, -1};
                pageFlags[page] = flags;
                edges.add(edge("page " + page + " flags " + flags, s -> {
                    s.codebooks = List.of(Codebook.scalar(2), Codebook.scalar(600));
                    s.pageBytes = 300;
                    s.pageFlags = pageFlags;
                }));
            }
        }
        edges.add(edge("no audio", s -> s.audioPackets = 0));
        edges.add(edge("a vendor string over pages", s -> {
            s.vendor = "v".repeat(70000);
            s.pageBytes = 4000;
        }));
        return edges;
    }

    @Override
    public Mutation random(byte[] input, Random random) {
        OggCraft.Stream s = new OggCraft.Stream();
        StringBuilder detail = new StringBuilder();
        // a quarter of the streams take indices and types past their ranges; the rest reach the frames
        boolean wild = random.nextInt(4) == 0;
        s.channels = pick(random, 1, 2, 1 + random.nextInt(16), 1 + random.nextInt(16), random.nextInt(256));
        s.blockLog0 = 6 + random.nextInt(wild && random.nextBoolean() ? 10 : 8);
        s.blockLog1 = Math.max(s.blockLog0, 6 + random.nextInt(8));
        int books = 1 + random.nextInt(4);
        s.codebooks = new ArrayList<>();
        for (int i = 0; i < books; i++) {
            // mostly shapes stb takes, so that the run reaches the floors, residues and frames
            int entries = pick(random, 2, 1 + random.nextInt(64), 1 + random.nextInt(4096), random.nextInt(70000),
                    1 << random.nextInt(17));
            int dimensions = !wild || random.nextBoolean() ? 1 + random.nextInt(8)
                    : pick(random, 0, random.nextInt(65536), 1 << random.nextInt(16));
            s.codebooks.add(new Codebook(entries, dimensions, random.nextInt(wild && random.nextBoolean() ? 4 : 3),
                    1 + random.nextInt(16)));
        }
        s.floors = 1 + random.nextInt(random.nextBoolean() ? 2 : 64);
        int residues = 1 + random.nextInt(random.nextBoolean() ? 2 : 64);
        s.residues = new ArrayList<>();
        for (int i = 0; i < residues; i++) {
            int begin = pick(random, 0, random.nextInt(1 << 24), random.nextInt(4096), 0);
            int end = pick(random, 4096, random.nextInt(1 << 24), begin + random.nextInt(8192), 0xffffff);
            s.residues.add(new Residue(random.nextInt(wild && random.nextBoolean() ? 4 : 3), begin, Math.min(end, 0xffffff),
                    pick(random, 1, 16, 1 + random.nextInt(1 << 24), 1 + random.nextInt(64)), 1 + random.nextInt(64),
                    random.nextInt(wild && random.nextBoolean() ? 256 : books)));
        }
        int mappings = 1 + random.nextInt(random.nextBoolean() ? 2 : 64);
        s.mappings = new ArrayList<>();
        for (int i = 0; i < mappings; i++) {
            int submaps = 1 + random.nextInt(16);
            int[] floors = new int[submaps], residueIndices = new int[submaps], mux = new int[s.channels];
            for (int j = 0; j < submaps; j++) {
                floors[j] = random.nextInt(wild && random.nextBoolean() ? 256 : s.floors);
                residueIndices[j] = random.nextInt(wild && random.nextBoolean() ? 256 : residues);
            }
            for (int c = 0; c < s.channels; c++) {
                mux[c] = random.nextInt(wild && random.nextBoolean() ? 16 : submaps);
            }
            s.mappings.add(new Mapping(floors, residueIndices, mux));
        }
        s.modes = new int[1 + random.nextInt(random.nextBoolean() ? 2 : 64)][];
        for (int i = 0; i < s.modes.length; i++) {
            s.modes[i] = new int[] {random.nextInt(2), random.nextInt(wild && random.nextBoolean() ? 256 : mappings)};
        }
        s.audioPackets = random.nextInt(6);
        s.pageBytes = pick(random, 255 * 255, 1 + random.nextInt(600), 255 * (1 + random.nextInt(4)), 4096);
        s.setupOnItsOwnPage = random.nextBoolean();
        if (random.nextInt(4) == 0) {
            s.pageFlags = new int[] {-1, -1, -1, -1};
            s.pageFlags[random.nextInt(4)] = random.nextInt(8);
        }
        detail.append(wild ? "wild, " : "").append(s.channels).append(" ch, blocks 2^").append(s.blockLog0).append("/2^").append(s.blockLog1)
                .append(", books ").append(s.codebooks).append(", residues ").append(residues).append(", mappings ")
                .append(mappings).append(", pages of ").append(s.pageBytes);
        byte[] data = s.bytes();
        if (random.nextInt(4) == 0) {
            int at = random.nextInt(data.length);
            data[at] = StructuredFamily.changed(data[at], random.nextInt(4), random);
            detail.append(", byte ").append(at).append(" changed");
        }
        return new Mutation("built", detail.toString(), data);
    }

    private static int pick(Random random, int... choices) {
        return choices[random.nextInt(choices.length)];
    }

    @Override
    public void exercise(byte[] data) throws Exception {
        exercise.exercise(data);
    }
}
