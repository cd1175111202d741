package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Arrays;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisError;
import org.zarvik.stb.api.audio.VorbisException;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.test.support.EndlessOgg;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * {@link VorbisPushDecoder#audioInputStream}: the PCM of the in-memory decoder over the same bytes,
 * from sources of every read size; chained, multiplexed, cut, damaged and failing sources.
 */
class VorbisAudioStreamTest {
    static byte[] fixture(String name) throws IOException {
        return Files.readAllBytes(TestSupport.sourceDir().resolve("tests/fixtures/vorbis/" + name + ".ogg"));
    }

    static byte[] inMemory(byte[] stream) {
        return VorbisStreams.inMemoryPcm(stream);
    }

    /** What a read to the end gives: the PCM, and the failure that ended it, if one did. */
    record Read(byte[] pcm, IOException failure) {}

    static Read readAll(InputStream source) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (AudioInputStream audio = VorbisPushDecoder.audioInputStream(source)) {
            assertEquals(AudioSystem.NOT_SPECIFIED, audio.getFrameLength(), "frame length");
            byte[] buffer = new byte[997 * audio.getFormat().getFrameSize()];
            for (int n; (n = audio.read(buffer)) > 0; ) {
                out.write(buffer, 0, n);
            }
            return new Read(out.toByteArray(), null);
        } catch (IOException e) {
            return new Read(out.toByteArray(), e);
        }
    }

    static byte[] concat(byte[]... parts) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[] part : parts) {
            out.writeBytes(part);
        }
        return out.toByteArray();
    }

    @ParameterizedTest(name = "{0}, {1} bytes per source read")
    @CsvSource({"mono, 1", "stereo, 7", "six, 65536", "sixteen, 1000", "short, 1", "long, 4096", "comments, 300"})
    void givesThePcmOfTheInMemoryDecoder(String name, int perRead) throws IOException {
        byte[] stream = fixture(name);
        try (AudioInputStream audio = VorbisPushDecoder.audioInputStream(
                EndlessOgg.trickle(new ByteArrayInputStream(stream), perRead, -1))) {
            VorbisDecoder reference = VorbisDecoder.open(stream);
            assertEquals(reference.channels(), audio.getFormat().getChannels(), "channels");
            assertEquals(reference.sampleRate(), audio.getFormat().getSampleRate(), "rate");
            reference.close();
            assertArrayEquals(inMemory(stream), audio.readAllBytes(), "PCM");
        }
    }

    @Test
    void oneLogicalStreamOfRepeatedAudioGivesThePcmOfTheInMemoryDecoder() throws IOException {
        byte[] stream = EndlessOgg.continued(fixture("stereo"), 3);
        Read read = readAll(new ByteArrayInputStream(stream));
        assertEquals(null, read.failure());
        byte[] expected = inMemory(stream);
        assertTrue(expected.length > 2 * inMemory(fixture("stereo")).length, "three times the audio");
        assertArrayEquals(expected, read.pcm());
    }

    @Test
    void chainedStreamsFollowOneAnotherEachDecodedFromItsStart() throws IOException {
        byte[] stereo = fixture("stereo");
        byte[] once = inMemory(stereo);
        // two links of a chain, then an endless chain with filler pages of another stream multiplexed in
        byte[] chained = concat(EndlessOgg.chainLink(stereo, 1), EndlessOgg.chainLink(stereo, 2));
        assertArrayEquals(concat(once, once), readAll(new ByteArrayInputStream(chained)).pcm());
        // stb's pull mode, as the in-memory decoder and files use it, ends with the first logical stream
        assertArrayEquals(once, inMemory(chained), "the in-memory decoder");
        EndlessOgg.Chain endless = new EndlessOgg.Chain(stereo, 3);
        try (AudioInputStream audio = VorbisPushDecoder.audioInputStream(endless)) {
            for (int link = 0; link < 4; link++) {
                assertArrayEquals(once, audio.readNBytes(once.length), "link " + link);
            }
        }
    }

    @Test
    void aChainGoingOnInAnotherFormatOrCodecEndsAfterTheAudioBeforeIt() throws IOException {
        byte[] stereo = fixture("stereo");
        byte[] once = inMemory(stereo);
        byte[] other = EndlessOgg.chainLink(fixture("long"), 2); // 22050 Hz instead of 44100
        byte[] opus = EndlessOgg.chainLink(stereo, 3);
        int packet = 27 + (opus[26] & 0xff);
        System.arraycopy("OpusHead".getBytes(StandardCharsets.US_ASCII), 0, opus, packet, 8);
        opus = concat(EndlessOgg.withCrc(Arrays.copyOf(opus, EndlessOgg.pages(opus)[0].length)),
                Arrays.copyOfRange(opus, EndlessOgg.pages(opus)[0].length, opus.length));
        Object[][] rows = {{other, "2 channels at 22050 Hz"}, {opus, "another codec"}};
        for (Object[] row : rows) {
            byte[] stream = concat(EndlessOgg.chainLink(stereo, 1), (byte[]) row[0]);
            try (AudioInputStream audio = VorbisPushDecoder.audioInputStream(new ByteArrayInputStream(stream))) {
                assertArrayEquals(once, audio.readNBytes(once.length), "the first link");
                for (int attempt = 0; attempt < 2; attempt++) {
                    IOException e = assertThrows(IOException.class, () -> audio.read(new byte[4]), (String) row[1]);
                    assertTrue(e.getMessage().contains((String) row[1]), e.getMessage());
                }
            }
        }
    }

    /** A stream cut inside a page: the audio of the whole pages before it, then an IOException. */
    @ParameterizedTest(name = "cut at {0}/100")
    @CsvSource({"50", "75", "99"})
    void aStreamEndingInsideAPageFailsAfterTheAudioBeforeIt(int percent) throws IOException {
        byte[] stream = fixture("long");
        byte[] full = inMemory(stream);
        int cut = stream.length * percent / 100;
        Read read = readAll(new ByteArrayInputStream(Arrays.copyOf(stream, cut)));
        assertTrue(read.failure() != null && read.failure().getMessage().contains("ends inside a page"),
                String.valueOf(read.failure()));
        assertTrue(read.pcm().length > 0 && read.pcm().length < full.length, read.pcm().length + " bytes");
        assertArrayEquals(Arrays.copyOf(full, read.pcm().length), read.pcm(), "a prefix of the whole");
        // cut at the end of a page instead: a clean end after the same audio
        int[] pages = org.zarvik.stb.test.support.OggCraft.pageOffsets(stream);
        int boundary = Arrays.stream(pages).filter(p -> p <= cut).max().getAsInt();
        Read clean = readAll(new ByteArrayInputStream(Arrays.copyOf(stream, boundary)));
        assertEquals(null, clean.failure());
        assertArrayEquals(Arrays.copyOf(full, clean.pcm().length), clean.pcm(), "a prefix of the whole");
    }

    @Test
    void aDamagedPageIsDroppedAndBytesBetweenPagesArePassedOver() throws IOException {
        byte[] stream = fixture("long");
        byte[] full = inMemory(stream);
        int[] pages = org.zarvik.stb.test.support.OggCraft.pageOffsets(stream);
        int damagedPage = pages.length / 2, middle = pages[damagedPage];
        // one byte of an audio page changed: its CRC fails, so it is dropped and the decoder flushed;
        // stb then takes the first whole page only for its position, and decodes from the page after
        byte[] damaged = stream.clone();
        damaged[middle + 100] ^= 0x55;
        byte[] pcm = readAll(new ByteArrayInputStream(damaged)).pcm();
        int prefix = Arrays.mismatch(full, pcm);
        int suffix = 0;
        while (suffix < pcm.length && full[full.length - 1 - suffix] == pcm[pcm.length - 1 - suffix]) {
            suffix++;
        }
        int frame = 4; // long.ogg is stereo
        long beforeDamaged = granule(stream, pages[damagedPage - 1]), pageAfter = granule(stream, pages[damagedPage + 1]);
        long end = granule(stream, pages[pages.length - 1]);
        assertTrue(prefix >= beforeDamaged * frame, "the audio before the damaged page: " + prefix + " bytes");
        assertTrue(suffix > 0 && prefix + suffix >= pcm.length, "the rest is the end of the whole: " + prefix + " + "
                + suffix + " of " + pcm.length);
        assertTrue(pcm.length - prefix <= (end - pageAfter) * frame, "audio after the gap: " + (pcm.length - prefix));
        // garbage between whole pages, even a capture pattern, breaks no packet
        byte[] garbage = concat(Arrays.copyOf(stream, middle), "OggS\0garbage".getBytes(StandardCharsets.US_ASCII),
                new byte[70000], Arrays.copyOfRange(stream, middle, stream.length));
        assertArrayEquals(full, readAll(new ByteArrayInputStream(garbage)).pcm());
        // no page in more than 1 MiB: not Ogg any more
        byte[] lost = concat(Arrays.copyOf(stream, middle), new byte[(1 << 20) + 100]);
        Read read = readAll(new ByteArrayInputStream(lost));
        assertTrue(read.failure() != null && read.failure().getMessage().contains("no valid Ogg page in the 1048576 bytes"),
                String.valueOf(read.failure()));
        // capture patterns every 32 bytes, each claiming a page of 64 KiB: the checksum work is bounded too
        byte[] claims = new byte[1 << 20];
        Arrays.fill(claims, (byte) 0xff);
        for (int at = 0; at + 5 <= claims.length; at += 32) {
            System.arraycopy(new byte[] {'O', 'g', 'g', 'S', 0}, 0, claims, at, 5);
        }
        read = readAll(new ByteArrayInputStream(concat(Arrays.copyOf(stream, middle), claims, claims)));
        assertTrue(read.failure() != null && read.failure().getMessage().contains("bytes of candidate pages"),
                String.valueOf(read.failure()));
    }

    static long granule(byte[] stream, int page) {
        return java.nio.ByteBuffer.wrap(stream, page + 6, 8).order(java.nio.ByteOrder.LITTLE_ENDIAN).getLong();
    }

    @Test
    void aFailingSourceFailsTheOpenOrTheRead() throws IOException {
        byte[] stream = fixture("long");
        // during the headers: the open fails with the source's exception
        IOException early = assertThrows(IOException.class, () -> VorbisPushDecoder.audioInputStream(
                EndlessOgg.trickle(new ByteArrayInputStream(stream), 100, 2000)));
        assertEquals("source failed after 2000 bytes", early.getMessage());
        // during the audio: reads fail with it, after the audio of the pages before
        Read read = readAll(EndlessOgg.trickle(new ByteArrayInputStream(stream), 100, 9000));
        assertEquals("source failed after 9000 bytes", read.failure().getMessage());
        byte[] full = inMemory(stream);
        assertTrue(read.pcm().length > 0, "audio before the failure");
        assertArrayEquals(Arrays.copyOf(full, read.pcm().length), read.pcm());
    }

    @Test
    void inputsThatAreNoOggVorbisStreamAreRefused() throws IOException {
        byte[] stereo = fixture("stereo");
        byte[][] inputs = {new byte[0], "RIFF....WAVEfmt ".getBytes(StandardCharsets.US_ASCII),
                concat(new byte[10], stereo), Arrays.copyOf(stereo, 20), Arrays.copyOf(stereo, 100)};
        String[] reasons = {"not an Ogg Vorbis stream", "not an Ogg Vorbis stream", "not an Ogg Vorbis stream",
                "not an Ogg Vorbis stream", "ends inside the headers"};
        for (int i = 0; i < inputs.length; i++) {
            byte[] input = inputs[i];
            IOException e = assertThrows(IOException.class,
                    () -> VorbisPushDecoder.audioInputStream(new ByteArrayInputStream(input)), reasons[i]);
            assertTrue(e.getMessage().contains(reasons[i]), e.getMessage());
        }
        VorbisException small = assertThrows(VorbisException.class,
                () -> VorbisPushDecoder.audioInputStream(new ByteArrayInputStream(stereo), VorbisDecoder.MIN_MEMORY_BUDGET));
        assertEquals(VorbisError.OUT_OF_MEMORY, small.error());
        assertThrows(IllegalArgumentException.class,
                () -> VorbisPushDecoder.audioInputStream(new ByteArrayInputStream(stereo), 100));
        assertThrows(NullPointerException.class, () -> VorbisPushDecoder.audioInputStream(null));
    }

    @Test
    void openingReadsTheHeadersOnlyAndCloseClosesTheSource() throws IOException {
        EndlessOgg.Chain endless = new EndlessOgg.Chain(fixture("stereo"), 3);
        boolean[] closed = {false};
        InputStream source = new FilterInputStream(endless) {
            @Override
            public void close() {
                closed[0] = true;
            }
        };
        AudioInputStream audio = VorbisPushDecoder.audioInputStream(source);
        // the reader holds up to two of the largest pages besides the headers
        assertTrue(endless.given < 8000 + 2 * (27 + 255 + 255 * 255), endless.given + " bytes read to open");
        assertTrue(audio.read(new byte[4000]) > 0);
        audio.close();
        assertTrue(closed[0], "the source was closed");
        audio.close();
        IOException e = assertThrows(IOException.class, () -> audio.read(new byte[4]));
        assertTrue(e.getMessage().contains("closed"), e.getMessage());
    }
}
