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
import org.zarvik.stb.STBImageResize;

/**
 * The decoders and the resizer built with different flags. Each build variant of the benchmark
 * library is loaded into a VM of its own (the variants export the same names), which decodes the
 * same input files with stb called from C and prints its timings. The build names the variants in
 * the property {@code zarvik.bench.variants}, as {@code name:flags|name:flags...}; a variant
 * {@code library} has the library's own flags and per-unit options.
 */
final class FlagRun {
    static final int ROUNDS = 3, RUNS_PER_ROUND = 3, WARMUPS_PER_ROUND = 2;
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

        String java = ProcessHandle.current().info().command().orElse("java");
        String dir = System.getProperty("zarvik.bench.direct.dir");
        Map<String, String> variants = new LinkedHashMap<>();
        for (String entry : System.getProperty("zarvik.bench.variants").split("\\|")) {
            int colon = entry.indexOf(':');
            variants.put(entry.substring(0, colon), entry.substring(colon + 1));
        }
        // Task -> variant -> samples. The variants take turns, round after round, so that a change
        // in the load of a shared machine falls on all of them.
        Map<String, Map<String, List<Double>>> samples = new LinkedHashMap<>();
        int rounds = bench.smoke ? 1 : ROUNDS;
        for (int round = 0; round < rounds; round++) {
            for (String variant : variants.keySet()) {
                List<String> command = new ArrayList<>(List.of(java, "-Dzarvik.bench.direct=" + dir
                        + "/libzarvik_bench_" + variant + ".so"));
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
                        List<Double> cell = samples.computeIfAbsent(fields[0], k -> new LinkedHashMap<>())
                                .computeIfAbsent(variant, k -> new ArrayList<>());
                        for (String value : fields[1].split(",")) {
                            cell.add(Double.parseDouble(value));
                        }
                    }
                }
            }
        }
        Map<String, List<String>> byTask = new LinkedHashMap<>();
        samples.forEach((task, byVariant) -> byVariant.forEach((variant, values) -> byTask
                .computeIfAbsent(task, k -> new ArrayList<>())
                .add(Bench.format(Bench.ms(Stats.of(values.stream().mapToDouble(Double::doubleValue).toArray()), 1)))));
        int runs = bench.smoke ? 1 : RUNS_PER_ROUND;
        StringBuilder text = new StringBuilder(String.format("%nbuild flags (stb called from C; ms per operation,"
                + " median [min – max] of %d runs: %d rounds over the variants, %d runs each after %d warm-up runs;"
                + " every column but the last compiles all stb units alike)%n", rounds * runs, rounds, runs,
                bench.smoke ? 1 : WARMUPS_PER_ROUND));
        List<String> labels = new ArrayList<>();
        variants.forEach((variant, flags) -> labels.add(variant.equals("library") ? "library" : flags));
        int width = 22;
        for (String label : labels) {
            width = Math.max(width, label.length());
        }
        String cell = " %-" + width + "s";
        text.append(String.format("  %-25s", "operation"));
        labels.forEach(label -> text.append(String.format(cell, label)));
        text.append('\n');
        byTask.forEach((task, cells) -> {
            text.append(String.format("  %-25s", task));
            cells.forEach(value -> text.append(String.format(cell, value)));
            text.append('\n');
        });
        text.append("  library: ").append(variants.get("library")).append('\n');
        table = text.toString();
    }

    /**
     * In the child VM: time each decoder and the resizer of this variant; print one line per task,
     * "task\tns,ns,..." with the nanoseconds of each run.
     */
    static void child(boolean smoke, Path out) throws IOException {
        int warmups = smoke ? 1 : WARMUPS_PER_ROUND, repetitions = smoke ? 1 : RUNS_PER_ROUND;
        String[][] inputs = {{"PNG decode", "flags.png"}, {"JPEG decode", "flags.jpg"}, {"inflate", "flags.zlib"},
            {"Vorbis decode", "flags.ogg"}};
        for (String[] input : inputs) {
            byte[] bytes = Files.readAllBytes(out.resolve(input[1]));
            long data = NativeMemory.copyOf(bytes);
            print(input[0], Stats.samples(warmups, repetitions, 1, () -> switch (input[0]) {
                case "inflate" -> Direct.zlibDecode(data, bytes.length, 1);
                case "Vorbis decode" -> Direct.vorbisDecode(data, bytes.length, 1);
                default -> Direct.loadFromMemory(data, bytes.length, 1);
            }));
            NativeMemory.free(data);
        }
        // The resizer as well, so that the library's flags serve it too: shrinking and enlarging.
        int big = smoke ? 64 : 2048, small = big / 4;
        long large = NativeMemory.calloc(4L * big * big), little = NativeMemory.calloc(4L * small * small);
        for (long i = 0; i < 4L * big * big; i += 4) {
            NativeMemory.putInt(large + i, (int) (i * 2654435761L >>> 8));
        }
        // 4-channel and alpha-weighted RGBA take different paths through the resizer.
        for (int layout : new int[] {STBImageResize.STBIR_4CHANNEL, STBImageResize.STBIR_RGBA}) {
            String suffix = layout == STBImageResize.STBIR_RGBA ? " RGBA" : "";
            print("resize " + big + "² → " + small + "²" + suffix, Stats.samples(warmups, repetitions, 1,
                    () -> Direct.resizeSrgb(large, big, big, little, small, small, layout, 1)));
            print("resize " + small + "² → " + big + "²" + suffix, Stats.samples(warmups, repetitions, 1,
                    () -> Direct.resizeSrgb(little, small, small, large, big, big, layout, 1)));
        }
    }

    private static void print(String task, double[] samples) {
        StringBuilder line = new StringBuilder(task).append('\t');
        for (int i = 0; i < samples.length; i++) {
            line.append(i == 0 ? "" : ",").append(samples[i]);
        }
        System.out.println(line);
    }
}
