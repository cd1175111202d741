package org.zarvik.stb.bench;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.zarvik.stb.NativeMemory;

/**
 * The decoders built with different optimisation flags. Each build variant of the benchmark
 * library is loaded into a VM of its own (the variants export the same names), which decodes the
 * same input files with stb called from C and prints its timings.
 */
final class FlagRun {
    static final String[] VARIANTS = {"O2", "O3", "O2_lto", "O3_lto"};
    static final String[] LABELS = {"-O2", "-O3", "-O2 -flto", "-O3 -flto"};
    static String table = "";

    private final Bench bench;

    FlagRun(Bench bench) {
        this.bench = bench;
    }

    void run() throws Exception {
        int size = bench.smoke ? 64 : 2048;
        var photo = Inputs.photo(size);
        Files.write(bench.out.resolve("flags.png"), Inputs.png(photo));
        Files.write(bench.out.resolve("flags.jpg"), Inputs.jpeg(photo, 0.9f));
        Files.write(bench.out.resolve("flags.zlib"), Inputs.zlib(Inputs.compressible(bench.smoke ? 1 << 16 : 64 << 20)));
        Files.write(bench.out.resolve("flags.ogg"), Inputs.vorbis(bench.out, bench.smoke ? 1 : 180));

        Map<String, List<String>> byTask = new LinkedHashMap<>();
        String java = ProcessHandle.current().info().command().orElse("java");
        String dir = System.getProperty("zarvik.bench.direct.dir");
        for (String variant : VARIANTS) {
            List<String> command = new ArrayList<>(List.of(java, "-Dzarvik.bench.direct=" + dir + "/libzarvik_bench_"
                    + variant + ".so"));
            // The child finds the host support the way this VM did.
            String hostSupport = System.getProperty("zarvik.stb.hostsupport");
            if (hostSupport != null) {
                command.add("-Dzarvik.stb.hostsupport=" + hostSupport);
            }
            command.addAll(List.of("-cp", System.getProperty("java.class.path"), Bench.class.getName(),
                    "--flags-child", variant, "--out", bench.out.toString()));
            if (bench.smoke) {
                command.add("--smoke");
            }
            Process child = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
            String output = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            if (child.waitFor() != 0) {
                throw new IllegalStateException("flag run " + variant + " failed");
            }
            for (String line : output.split("\n")) {
                String[] fields = line.split("\t");
                if (fields.length == 2) {
                    byTask.computeIfAbsent(fields[0], k -> new ArrayList<>()).add(fields[1]);
                }
            }
        }
        StringBuilder text = new StringBuilder("\nbuild flags (stb called from C; ms per operation, median [min – max])\n");
        text.append(String.format("  %-28s", "operation"));
        for (String label : LABELS) {
            text.append(String.format(" %-28s", label));
        }
        text.append('\n');
        byTask.forEach((task, cells) -> {
            text.append(String.format("  %-28s", task));
            cells.forEach(cell -> text.append(String.format(" %-28s", cell)));
            text.append('\n');
        });
        table = text.toString();
    }

    /** In the child VM: time each decoder and the resizer of this variant; print "task\tstats" lines. */
    static void child(boolean smoke, Path out) throws IOException {
        int warmups = smoke ? 1 : 3, repetitions = smoke ? 1 : 7;
        String[][] inputs = {{"PNG decode", "flags.png"}, {"JPEG decode", "flags.jpg"}, {"inflate", "flags.zlib"},
            {"Vorbis decode", "flags.ogg"}};
        for (String[] input : inputs) {
            byte[] bytes = Files.readAllBytes(out.resolve(input[1]));
            long data = NativeMemory.copyOf(bytes);
            Stats stats = Stats.of(warmups, repetitions, 1, () -> switch (input[0]) {
                case "inflate" -> Direct.zlibDecode(data, bytes.length, 1);
                case "Vorbis decode" -> Direct.vorbisDecode(data, bytes.length, 1);
                default -> Direct.loadFromMemory(data, bytes.length, 1);
            });
            System.out.println(input[0] + "\t" + Bench.format(Bench.ms(stats, 1)));
            NativeMemory.free(data);
        }
        // The resizer as well, so that the library's flags serve it too: shrinking and enlarging.
        int big = smoke ? 64 : 2048, small = big / 4;
        long large = NativeMemory.calloc(4L * big * big), little = NativeMemory.calloc(4L * small * small);
        for (long i = 0; i < 4L * big * big; i += 4) {
            NativeMemory.putInt(large + i, (int) (i * 2654435761L >>> 8));
        }
        Stats shrink = Stats.of(warmups, repetitions, 1, () -> Direct.resizeSrgb(large, big, big, little, small, small, 1));
        System.out.println("resize " + big + "² → " + small + "²\t" + Bench.format(Bench.ms(shrink, 1)));
        Stats grow = Stats.of(warmups, repetitions, 1, () -> Direct.resizeSrgb(little, small, small, large, big, big, 1));
        System.out.println("resize " + small + "² → " + big + "²\t" + Bench.format(Bench.ms(grow, 1)));
    }
}
