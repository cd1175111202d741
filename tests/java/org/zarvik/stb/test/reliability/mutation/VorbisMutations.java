package org.zarvik.stb.test.reliability.mutation;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.Set;
import java.util.TreeSet;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisPushDecoder;

/**
 * Ogg Vorbis streams for the mutation run: the committed fixtures ({@code tests/fixtures/vorbis}),
 * truncated at every page boundary, after every page header, inside every page and at each packet
 * end of the header pages, and with bytes flipped (in the page headers, in the three header
 * packets where the setup lives, and anywhere). Each goes through opening, info and comments, the
 * length, reading every sample, seeking to the middle and to the start, reading a frame, and the
 * push decoder fed in pieces.
 */
public final class VorbisMutations extends StructuredFamily {
    static final String[] STREAMS = {"mono", "stereo", "short", "six", "long", "sixteen", "seventeen", "comments"};

    /** Reads at most this many times per stream: a mutated stream may claim any length. */
    static final int MAX_READS = 4096;

    @Override
    public String name() {
        return "ogg";
    }

    @Override
    public List<Path> inputs() {
        Path fixtures = Paths.get(System.getProperty("zarvik.stb.source", ".")).resolve("tests/fixtures/vorbis");
        List<Path> inputs = new ArrayList<>();
        for (String name : STREAMS) {
            inputs.add(fixtures.resolve(name + ".ogg"));
        }
        return inputs;
    }

    /** An Ogg page: where it starts, where its segment table ends, where it ends, its packet ends. */
    record Page(int start, int body, int end, List<Integer> packetEnds) {}

    static List<Page> pages(byte[] ogg) {
        List<Page> pages = new ArrayList<>();
        int at = 0;
        while (at + 27 <= ogg.length && ogg[at] == 'O' && ogg[at + 1] == 'g' && ogg[at + 2] == 'g' && ogg[at + 3] == 'S') {
            int segments = ogg[at + 26] & 0xff;
            int body = at + 27 + segments;
            if (body > ogg.length) {
                break;
            }
            List<Integer> ends = new ArrayList<>();
            int end = body;
            for (int s = 0; s < segments; s++) {
                int lace = ogg[at + 27 + s] & 0xff;
                end += lace;
                if (lace < 255) {
                    ends.add(end);
                }
            }
            pages.add(new Page(at, body, end, ends));
            at = end;
        }
        return pages;
    }

    /** Where the three header packets end (the setup packet's end), or the first page's end. */
    static int headersEnd(List<Page> pages) {
        int packets = 0;
        for (Page page : pages) {
            for (int end : page.packetEnds()) {
                if (++packets == 3) {
                    return end;
                }
            }
        }
        return pages.isEmpty() ? 0 : pages.get(0).end();
    }

    @Override
    int[] cuts(byte[] ogg) {
        Set<Integer> cuts = new TreeSet<>();
        List<Page> pages = pages(ogg);
        int headers = headersEnd(pages);
        for (Page page : pages) {
            cuts.add(page.start());
            cuts.add(page.start() + 14);
            cuts.add(page.body());
            cuts.add((page.body() + page.end()) / 2);
            if (page.start() < headers) {
                cuts.addAll(page.packetEnds());
                for (int end : page.packetEnds()) {
                    cuts.add(end - 1);
                }
            }
        }
        for (int i = 1; i < 8; i++) {
            cuts.add(headers * i / 8);
        }
        cuts.removeIf(c -> c <= 0 || c >= ogg.length);
        return cuts.stream().mapToInt(Integer::intValue).toArray();
    }

    @Override
    public Mutation random(byte[] input, Random random) {
        List<Page> pages = pages(input);
        int headers = Math.max(1, headersEnd(pages));
        byte[] data = input.clone();
        int flips = 1 + random.nextInt(4);
        StringBuilder detail = new StringBuilder();
        for (int i = 0; i < flips; i++) {
            int at;
            String where;
            switch (random.nextInt(3)) {
                case 0 -> {
                    Page page = pages.get(random.nextInt(pages.size()));
                    at = page.start() + random.nextInt(page.body() - page.start());
                    where = "page-header";
                }
                case 1 -> {
                    at = random.nextInt(Math.min(headers, data.length));
                    where = "headers";
                }
                default -> {
                    at = random.nextInt(data.length);
                    where = "any";
                }
            }
            data[at] = changed(data[at], random.nextInt(4), random);
            detail.append(i == 0 ? "" : " ").append(where).append('@').append(at);
        }
        return new Mutation("flip", detail.toString(), data);
    }

    @Override
    public void exercise(byte[] data) throws Exception {
        RuntimeException first = null;
        try (VorbisDecoder decoder = VorbisDecoder.open(data)) {
            decoder.info();
            decoder.comments();
            long length = -1;
            try {
                length = decoder.lengthInSamples();
            } catch (RuntimeException e) {
                first = e;
            }
            short[] pcm = new short[1024 * decoder.channels()];
            try {
                for (int reads = 0; reads < MAX_READS && decoder.readInterleaved(pcm) > 0; reads++) {
                    // every sample
                }
            } catch (RuntimeException e) {
                first = first == null ? e : first;
            }
            try {
                if (length > 0) {
                    decoder.seek(length / 2);
                    decoder.readInterleaved(new float[512 * decoder.channels()]);
                }
                decoder.seekStart();
                decoder.readFrame();
            } catch (RuntimeException e) {
                first = first == null ? e : first;
            }
        } catch (RuntimeException e) {
            first = first == null ? e : first;
        }
        try (VorbisPushDecoder push = VorbisPushDecoder.create()) {
            int frames = 0;
            for (int at = 0; at < data.length && frames < MAX_READS; at += 1500) {
                push.feed(data, at, Math.min(1500, data.length - at));
                while (frames < MAX_READS && push.nextFrame() != null) {
                    frames++;
                }
            }
        } catch (RuntimeException e) {
            first = first == null ? e : first;
        }
        if (first != null) {
            throw first;
        }
    }
}
