package org.zarvik.stb.test.plugin;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.CliRunner;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The Ogg Vorbis reader in a child JVM with only zarvik-stb.jar (and the probe) on the class path:
 * formats, lengths and durations; AudioSystem streams from files, streams and URLs equal to the
 * whole-stream decode; 1 to 16 channels in order; skip, mark and reset; close; other inputs
 * declined; damaged streams. And the WAV files the child wrote with AudioSystem.write hold the same
 * samples as the command-line tool's ogg2wav.
 */
class SoundPluginTest extends ProbeCaseSuite {
    @Override
    PluginProbeRun runProbe() throws Exception {
        return PluginProbeRun.run(SoundPluginProbe.class, "sound");
    }

    @Override
    List<String> caseNames() {
        List<String> names = new ArrayList<>();
        for (String name : SoundPluginProbe.STREAMS) {
            names.add("fileFormat." + name);
            for (String source : List.of("file", "stream", "url")) {
                names.add("decode." + name + "." + source);
            }
            names.add("wave." + name);
        }
        names.addAll(List.of("channelOrder.sixteen", "skipMarkReset", "close", "declines",
                "damaged", "endless", "declinedStreamsReset"));
        return names;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("streams")
    void audioSystemWriteGivesTheSamplesOfOgg2wav(String name) throws Exception {
        run.assertPassed("wave." + name);
        Path written = TestSupport.workDir("plugin-sound").resolve(name + ".wav");
        Path cli = TestSupport.workDir("plugin-sound").resolve(name + "-ogg2wav.wav");
        Files.deleteIfExists(cli);
        Path ogg = TestSupport.sourceDir().resolve("tests/fixtures/vorbis/" + name + ".ogg");
        ChildVm.Run tool = CliRunner.cli("ogg2wav", ogg.toString(), cli.toString());
        assertEquals(0, tool.status(), tool.output());
        try (AudioInputStream ours = AudioSystem.getAudioInputStream(written.toFile());
                AudioInputStream theirs = AudioSystem.getAudioInputStream(cli.toFile())) {
            AudioFormat a = ours.getFormat(), b = theirs.getFormat();
            assertEquals(b.toString(), a.toString(), "WAV formats");
            assertArrayEquals(theirs.readAllBytes(), ours.readAllBytes(), "samples");
        }
    }

    static Stream<String> streams() {
        return SoundPluginProbe.STREAMS.stream();
    }
}
