package org.zarvik.stb.test.reliability;

import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisPushDecoder;

/**
 * Reads one Ogg file through every in-process route a user has: the decoder from a path, an
 * array and a direct buffer, the whole-stream decode, the push decoder fed at once, in small
 * pieces and byte by byte, and AudioSystem from a file and a stream. Prints one line a route, {@code route:
 * decoded N} (16-bit values) or {@code route: refused MESSAGE}, then {@code peak-rss KB}. Run by
 * {@link VorbisCraftedTest} in a JVM of its own; arguments: the file and a memory budget.
 */
public final class CraftedOggRoutes {
    private CraftedOggRoutes() {}

    interface Route {
        long run() throws Exception;
    }

    public static void main(String[] args) throws Exception {
        Path file = Path.of(args[0]);
        int budget = Integer.parseInt(args[1]);
        byte[] bytes = Files.readAllBytes(file);
        Map<String, Route> routes = new LinkedHashMap<>();
        routes.put("path", () -> {
            try (VorbisDecoder d = VorbisDecoder.open(file, budget)) {
                return d.decodeRemaining().samples().length;
            }
        });
        routes.put("array", () -> {
            try (VorbisDecoder d = VorbisDecoder.open(bytes, budget)) {
                return d.decodeRemaining().samples().length;
            }
        });
        routes.put("buffer", () -> {
            ByteBuffer direct = ByteBuffer.allocateDirect(bytes.length).put(bytes).flip();
            try (VorbisDecoder d = VorbisDecoder.open(direct, budget)) {
                return d.decodeRemaining().samples().length;
            }
        });
        routes.put("decode", () -> VorbisDecoder.decode(bytes).samples().length);
        routes.put("push", () -> push(bytes, budget, bytes.length));
        routes.put("push-pieces", () -> push(bytes, budget, 7));
        routes.put("push-bytes", () -> push(bytes, budget, 1));
        routes.put("audiosystem-file", () -> audio(AudioSystem.getAudioInputStream(file.toFile())));
        routes.put("audiosystem-stream", () -> audio(AudioSystem.getAudioInputStream(
                new BufferedInputStream(new ByteArrayInputStream(bytes)))));
        for (Map.Entry<String, Route> route : routes.entrySet()) {
            String outcome;
            try {
                outcome = "decoded " + route.getValue().run();
            } catch (Exception e) {
                outcome = "refused " + e.getClass().getSimpleName() + ": " + e.getMessage();
            }
            System.out.println(route.getKey() + ": " + outcome.replace('\n', ' '));
        }
        System.out.println("peak-rss " + peakRssKilobytes());
    }

    /** Feeds the stream in pieces, taking every frame; the count of 16-bit values it decoded. */
    static long push(byte[] bytes, int budget, int piece) {
        long values = 0;
        try (VorbisPushDecoder decoder = VorbisPushDecoder.create(budget)) {
            for (int at = 0; at < bytes.length; at += piece) {
                decoder.feed(bytes, at, Math.min(piece, bytes.length - at));
                for (float[][] frame; decoder.headersRead() && (frame = decoder.nextFrame()) != null; ) {
                    values += (long) frame.length * (frame.length == 0 ? 0 : frame[0].length);
                }
            }
            if (!decoder.headersRead()) {
                throw new IllegalStateException("the headers never completed");
            }
        }
        return values;
    }

    static long audio(AudioInputStream in) throws Exception {
        try (InputStream stream = in) {
            return stream.readAllBytes().length / 2;
        }
    }

    static long peakRssKilobytes() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmHWM:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        return -1;
    }
}
