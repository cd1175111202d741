package org.zarvik.stb.test.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.CliRunner.cli;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/** The command-line tool's ogg2wav command and its info on Ogg Vorbis files, run as a user runs them. */
class Ogg2WavCommandTest {
    @Test
    void ogg2wavWritesAWavFileThatTheJdkReadsBackAsTheSignal() throws Exception {
        VorbisStreams stream = VorbisStreams.STEREO;
        Path wav = TestSupport.workDir("ogg2wav").resolve("stereo.wav");
        Files.deleteIfExists(wav);
        Run run = cli("ogg2wav", stream.path().toString(), wav.toString());
        assertEquals(0, run.status(), run.output());
        assertTrue(run.output().contains("2 channel(s), 44100 Hz, 44100 samples"), run.output());

        try (AudioInputStream audio = AudioSystem.getAudioInputStream(wav.toFile())) {
            AudioFormat format = audio.getFormat();
            assertEquals(AudioFormat.Encoding.PCM_SIGNED, format.getEncoding());
            assertEquals(2, format.getChannels());
            assertEquals(44100f, format.getSampleRate());
            assertEquals(16, format.getSampleSizeInBits());
            assertEquals(stream.samples, audio.getFrameLength());
            ByteBuffer pcm = ByteBuffer.wrap(audio.readAllBytes()).order(
                    format.isBigEndian() ? ByteOrder.BIG_ENDIAN : ByteOrder.LITTLE_ENDIAN);
            assertEquals(4 * stream.samples, pcm.capacity());
            for (int n = 0; n < stream.samples; n++) {
                for (int c = 0; c < 2; c++) {
                    assertEquals(stream.signal(c, n), pcm.getShort() / 32768.0, 0.05, "sample " + n + ", channel " + c);
                }
            }
        }
    }

    @Test
    void failuresAreReportedWithAStatus() throws Exception {
        Path dir = TestSupport.workDir("ogg2wav");
        Path junk = dir.resolve("junk.ogg");
        Files.writeString(junk, "not an ogg stream at all");
        Path wav = dir.resolve("junk.wav");
        Files.deleteIfExists(wav);
        Run run = cli("ogg2wav", junk.toString(), wav.toString());
        assertEquals(1, run.status(), run.output());
        assertTrue(run.output().contains("cannot be opened as an Ogg Vorbis stream"), run.output());
        assertTrue(!Files.exists(wav), "no output file");
        assertEquals(1, cli("ogg2wav", junk.toString()).status(), "usage");
    }

    @Test
    void infoPrintsChannelsRateLengthAndComments() throws Exception {
        Run run = cli("info", VorbisStreams.LONG.path().toString());
        assertEquals(0, run.status(), run.output());
        String out = run.output();
        assertTrue(out.contains("Ogg Vorbis, 2 channel(s), 22050 Hz, 132300 samples (6.000 s)"), out);
        assertTrue(out.contains("TITLE=long") && out.contains("ARTIST=zarvik-stb tests") && out.contains("CHANNELS=2"), out);
        assertTrue(out.contains("vendor: Xiph.Org libVorbis"), out);

        run = cli("info", VorbisStreams.SEVENTEEN.path().toString());
        assertEquals(1, run.status(), run.output());
        assertTrue(run.output().contains("VORBIS_too_many_channels"), run.output());
    }
}
