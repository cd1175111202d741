package org.zarvik.stb.test.reliability;

import java.io.BufferedInputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Random;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicReference;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.test.support.EndlessOgg;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * Endless Ogg Vorbis streams read in a JVM of its own. {@code endless BYTES FILLER}: an endless
 * chain of the stereo fixture with FILLER pages of another stream multiplexed in per link, read through {@link AudioSystem} until
 * BYTES source bytes have passed, every link's PCM checked against the in-memory decode; prints
 * {@code source B pcm B rss-warm KB rss-end KB}. {@code close-race}: audio streams closed from
 * another thread while one reads them, also while the read is blocked in its source; prints
 * {@code races N}. Exits 1 on any wrong result. Run by {@link EndlessAudioStreamTest}.
 */
public final class EndlessAudioInChild {
    private EndlessAudioInChild() {}

    public static void main(String[] args) throws Exception {
        byte[] stereo = Files.readAllBytes(Path.of(System.getProperty("zarvik.stb.source", "."),
                "tests/fixtures/vorbis/stereo.ogg"));
        byte[] once = VorbisStreams.inMemoryPcm(stereo);
        if (args[0].equals("endless")) {
            endless(stereo, once, Long.parseLong(args[1]), Integer.parseInt(args[2]));
        } else {
            closeRace(stereo);
        }
    }

    static void endless(byte[] stereo, byte[] once, long target, int fillerPages) throws Exception {
        EndlessOgg.Chain chain = new EndlessOgg.Chain(stereo, fillerPages);
        long pcm = 0, warm = -1;
        try (AudioInputStream audio = AudioSystem.getAudioInputStream(new BufferedInputStream(chain))) {
            check(audio.getFrameLength() == AudioSystem.NOT_SPECIFIED, "frame length " + audio.getFrameLength());
            byte[] buffer = new byte[65536];
            while (chain.given < target) {
                int n = audio.read(buffer);
                check(n > 0, "read " + n + " after " + pcm + " bytes of PCM");
                for (int i = 0; i < n; ) {
                    int at = (int) (pcm % once.length), k = Math.min(n - i, once.length - at);
                    check(Arrays.equals(buffer, i, i + k, once, at, at + k), "PCM differs in link " + pcm / once.length);
                    i += k;
                    pcm += k;
                }
                if (warm < 0 && chain.given > target / 10) {
                    warm = rssKilobytes();
                }
            }
        }
        System.out.println("source " + chain.given + " pcm " + pcm + " rss-warm " + warm + " rss-end " + rssKilobytes());
    }

    static void closeRace(byte[] stereo) throws Exception {
        Random random = new Random(24);
        int races = 0;
        for (int round = 0; round < 200; round++) {
            AudioInputStream audio = VorbisPushDecoder.audioInputStream(new EndlessOgg.Chain(stereo, round % 3));
            races += race(audio, random.nextInt(2000), false);
        }
        // a read blocked in its source: the close ends it
        for (int round = 0; round < 3; round++) {
            byte[] first = new byte[20000];
            new EndlessOgg.Chain(stereo, 0).readNBytes(first, 0, first.length);
            AudioInputStream audio = VorbisPushDecoder.audioInputStream(new Stalling(first));
            races += race(audio, 200_000, true);
        }
        System.out.println("races " + races);
    }

    /** Gives its bytes, then blocks as a silent socket does, until closed. */
    static final class Stalling extends EndlessOgg.BlockSource {
        private final java.io.InputStream first;
        private boolean closed;

        Stalling(byte[] bytes) {
            first = new java.io.ByteArrayInputStream(bytes);
        }

        @Override
        public int read(byte[] b, int off, int len) throws IOException {
            int n = first.read(b, off, len);
            if (n > 0) {
                return n;
            }
            synchronized (this) {
                while (!closed) {
                    try {
                        wait();
                    } catch (InterruptedException e) {
                        throw new java.io.InterruptedIOException();
                    }
                }
            }
            throw new IOException("Socket closed");
        }

        @Override
        public synchronized void close() {
            closed = true;
            notifyAll();
        }
    }

    /** Reads on a thread of its own and closes after {@code delayMicros}; returns 1 once the race came out right. */
    static int race(AudioInputStream audio, int delayMicros, boolean blocks) throws Exception {
        AtomicReference<Throwable> failure = new AtomicReference<>();
        CountDownLatch started = new CountDownLatch(1);
        Thread reader = new Thread(() -> {
            byte[] buffer = new byte[1 << 14];
            started.countDown();
            try {
                while (audio.read(buffer) > 0) {
                    // on until the close
                }
                failure.set(new AssertionError("the endless stream ended"));
            } catch (IOException e) {
                if (!e.getMessage().contains("closed")) {
                    failure.set(e);
                }
            } catch (Throwable e) {
                failure.set(e);
            }
        });
        reader.start();
        started.await();
        Thread.sleep(delayMicros / 1000, (delayMicros % 1000) * 1000);
        audio.close();
        reader.join(10_000);
        check(!reader.isAlive(), "the read did not end after the close" + (blocks ? " (blocked in its source)" : ""));
        if (failure.get() != null) {
            failure.get().printStackTrace();
            check(false, "the reader failed otherwise than being closed: " + failure.get());
        }
        try {
            audio.read(new byte[4]);
            check(false, "a read after close gave no IOException");
        } catch (IOException e) {
            check(e.getMessage().contains("closed"), e.getMessage());
        }
        return 1;
    }

    static long rssKilobytes() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        throw new IOException("no VmRSS in /proc/self/status");
    }

    static void check(boolean condition, String message) {
        if (!condition) {
            System.out.println("FAIL " + message);
            System.exit(1);
        }
    }
}
