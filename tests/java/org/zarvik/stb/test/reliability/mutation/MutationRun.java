package org.zarvik.stb.test.reliability.mutation;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.TreeMap;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.reliability.mutation.MutationFamily.Mutation;

/**
 * The mutation run: with a fixed seed, mutates each family's inputs (systematic mutations first,
 * then random ones) and sends every mutated file through the family's API in child JVMs, so that
 * a crash is counted rather than fatal. Prints what it ran: mutations, exceptions by message,
 * crashes and hangs (the goal is none of either).
 *
 * <pre>
 * MutationRun [--seconds S] [--count N] [--seed S] [--jobs J] [--batch B] [--family NAME|CLASS]... [--crash-dir DIR]
 * </pre>
 *
 * <p>Without {@code --seconds} or {@code --count} it runs every systematic mutation and 300 random
 * ones per family. A crashing input is saved in the crash directory (default
 * {@code mutation-crashes}) with the JVM's error report, and the run goes on after it.
 */
public final class MutationRun {
    /** The registered families by name, in the order a run takes them. */
    public static final Map<String, Class<? extends MutationFamily>> FAMILIES = families();

    private static Map<String, Class<? extends MutationFamily>> families() {
        Map<String, Class<? extends MutationFamily>> families = new java.util.LinkedHashMap<>();
        families.put("fonts", FontMutations.class);
        families.put("crafted-fonts", CraftedFontMutations.class);
        families.put("images", ImageMutations.class);
        families.put("images-crafted", CraftedImageMutations.class);
        families.put("ogg", VorbisMutations.class);
        families.put("ogg-crafted", CraftedOggMutations.class);
        return java.util.Collections.unmodifiableMap(families);
    }

    static final long HANG_MILLIS = 60_000;

    /** What one family's run found. */
    public static final class Report {
        final String family;
        long mutations, accepted;
        final Map<String, Long> exceptions = new TreeMap<>();
        final List<String> crashes = new ArrayList<>(), hangs = new ArrayList<>();
        int children;

        Report(String family) {
            this.family = family;
        }

        /** @return mutations sent through the API */
        public long mutations() {
            return mutations;
        }

        /** @return mutated inputs that loaded and went through every call without exception */
        public long accepted() {
            return accepted;
        }

        /** @return exception counts by class and message (digits replaced by N) */
        public Map<String, Long> exceptions() {
            return exceptions;
        }

        /** @return the crashing mutations, described */
        public List<String> crashes() {
            return crashes;
        }

        /** @return the mutations that did not finish within the hang limit */
        public List<String> hangs() {
            return hangs;
        }

        void print(PrintStream out) {
            out.printf("%s: %d mutations in %d child JVM(s)%n", family, mutations, children);
            out.printf("  accepted (loaded and exercised without exception): %d%n", accepted);
            out.printf("  exceptions by message: %d%n", mutations - accepted - crashes.size() - hangs.size());
            exceptions.entrySet().stream().sorted((a, b) -> Long.compare(b.getValue(), a.getValue()))
                    .forEach(e -> out.printf("    %7d  %s%n", e.getValue(), e.getKey()));
            out.printf("  crashes: %d%n", crashes.size());
            crashes.forEach(c -> out.println("    " + c));
            out.printf("  hangs: %d%n", hangs.size());
            hangs.forEach(h -> out.println("    " + h));
        }
    }

    /** Settings of a run. */
    public record Options(long seconds, long count, long seed, int jobs, int batch, List<String> families, Path crashDir) {
        /** The defaults: the systematic mutations and 300 random ones per family, seed 1, 2 jobs. */
        public static Options defaults() {
            return new Options(0, -1, 1, 2, 2000, new ArrayList<>(FAMILIES.keySet()), Paths.get("mutation-crashes"));
        }
    }

    private MutationRun() {}

    /**
     * Runs from the command line and prints the report; exits with 1 if anything crashed or hung.
     *
     * @param args see the class description
     * @throws Exception if a child cannot be started
     */
    public static void main(String[] args) throws Exception {
        if (args.length > 0 && args[0].equals("--child")) {
            child(args);
            return;
        }
        Options o = Options.defaults();
        List<String> families = new ArrayList<>();
        long seconds = o.seconds(), count = o.count(), seed = o.seed();
        int jobs = o.jobs(), batch = o.batch();
        Path crashDir = o.crashDir();
        for (int i = 0; i < args.length; i++) {
            String value = i + 1 < args.length ? args[i + 1] : null;
            switch (args[i]) {
                case "--seconds" -> seconds = Long.parseLong(value);
                case "--count" -> count = Long.parseLong(value);
                case "--seed" -> seed = Long.parseLong(value);
                case "--jobs" -> jobs = Integer.parseInt(value);
                case "--batch" -> batch = Integer.parseInt(value);
                case "--family" -> families.add(value);
                case "--crash-dir" -> crashDir = Paths.get(value);
                default -> {
                    System.err.println("unknown option " + args[i]);
                    System.exit(2);
                }
            }
            i++;
        }
        List<Report> reports = run(new Options(seconds, count, seed, jobs, batch,
                families.isEmpty() ? o.families() : families, crashDir), System.out);
        boolean clean = reports.stream().allMatch(r -> r.crashes.isEmpty() && r.hangs.isEmpty());
        System.exit(clean ? 0 : 1);
    }

    /**
     * Runs every family of the options, one after the other (a time limit is shared equally), and
     * prints each report.
     *
     * @param options the settings
     * @param out where the reports go
     * @return the reports, one per family
     * @throws Exception if a child cannot be started
     */
    public static List<Report> run(Options options, PrintStream out) throws Exception {
        out.printf("mutation run: seed %d, %s, %d job(s)%n", options.seed(),
                options.seconds() > 0 ? options.seconds() + " s" : options.count() >= 0 ? options.count() + " mutations"
                        : "systematic + 300 random mutations per family", options.jobs());
        List<Report> reports = new ArrayList<>();
        long deadline = options.seconds() > 0 ? System.currentTimeMillis() + options.seconds() * 1000 : Long.MAX_VALUE;
        for (int f = 0; f < options.families().size(); f++) {
            String name = options.families().get(f);
            MutationFamily family = family(name);
            Mutator mutator = new Mutator(family, options.seed());
            long count = options.count() >= 0 ? options.count()
                    : options.seconds() > 0 ? Long.MAX_VALUE : mutator.systematic + 300;
            long now = System.currentTimeMillis();
            long familyDeadline = deadline == Long.MAX_VALUE ? deadline
                    : now + (deadline - now) / (options.families().size() - f);
            out.printf("%s: %d input file(s), %d systematic mutations%n", family.name(), mutator.inputs.size(),
                    mutator.systematic);
            Report report = new Report(family.name());
            List<Thread> threads = new ArrayList<>();
            for (int job = 0; job < options.jobs(); job++) {
                int first = job;
                Thread thread = new Thread(() -> runJob(name, mutator, options, first, count, familyDeadline, report));
                thread.start();
                threads.add(thread);
            }
            for (Thread thread : threads) {
                thread.join();
            }
            report.print(out);
            reports.add(report);
        }
        return reports;
    }

    static MutationFamily family(String name) throws ReflectiveOperationException {
        Class<? extends MutationFamily> type = FAMILIES.get(name);
        if (type == null) {
            type = Class.forName(name).asSubclass(MutationFamily.class);
        }
        return type.getConstructor().newInstance();
    }

    /** Mutation i of a family: the systematic ones of every input in order, then random ones. */
    static final class Mutator {
        final MutationFamily family;
        final long seed;
        final List<Path> inputs;
        final List<byte[]> bytes = new ArrayList<>();
        final int[] systematicCounts;
        final long systematic;

        Mutator(MutationFamily family, long seed) {
            this.family = family;
            this.seed = seed;
            this.inputs = family.inputs();
            systematicCounts = new int[inputs.size()];
            long total = 0;
            for (int i = 0; i < inputs.size(); i++) {
                try {
                    bytes.add(Files.readAllBytes(inputs.get(i)));
                } catch (IOException e) {
                    throw new UncheckedIOException(e);
                }
                systematicCounts[i] = family.systematicCount(bytes.get(i));
                total += systematicCounts[i];
            }
            this.systematic = total;
        }

        record Labelled(String input, Mutation mutation) {
            String describe(long index) {
                return "#" + index + " " + input + " " + mutation.kind() + " " + mutation.detail();
            }
        }

        Labelled mutation(long index) {
            long k = index;
            if (k < systematic) {
                for (int i = 0; i < inputs.size(); i++) {
                    if (k < systematicCounts[i]) {
                        return new Labelled(inputs.get(i).getFileName().toString(), family.systematic(bytes.get(i), (int) k));
                    }
                    k -= systematicCounts[i];
                }
            }
            int input = (int) ((index - systematic) % inputs.size());
            Random random = new Random(seed * 0x9E3779B97F4A7C15L + index);
            return new Labelled(inputs.get(input).getFileName().toString(), family.random(bytes.get(input), random));
        }
    }

    // ---- parent -----------------------------------------------------------------------------

    private static void runJob(String familyName, Mutator mutator, Options options, long first, long count,
            long deadline, Report report) {
        long next = first;
        int stride = options.jobs();
        while (next < count && System.currentTimeMillis() < deadline) {
            try {
                next = runChild(familyName, mutator, options, next, stride, count, deadline, report);
            } catch (IOException | InterruptedException e) {
                throw new IllegalStateException("mutation child failed to run", e);
            }
        }
    }

    /** Runs one child from index `start`; returns the next index to run. */
    private static long runChild(String familyName, Mutator mutator, Options options, long start, int stride, long count,
            long deadline, Report report) throws IOException, InterruptedException {
        Files.createDirectories(options.crashDir());
        long end = Math.min(count, start + (long) stride * options.batch());
        List<String> command = new ArrayList<>(ChildVm.jvm());
        command.addAll(List.of("-Xmx512m", "-XX:ErrorFile=" + options.crashDir().toAbsolutePath().resolve("hs_err_%p.log")));
        command.addAll(ChildVm.forwarded("zarvik.stb.library", "zarvik.stb.hostsupport"));
        command.addAll(List.of(ChildVm.sourceOption(), "-cp", classPath(),
                MutationRun.class.getName(), "--child", familyName, Long.toString(mutator.seed), Long.toString(start),
                Integer.toString(stride), Long.toString(end), Long.toString(deadline)));
        Process child = new ProcessBuilder(command).redirectErrorStream(true).start();
        synchronized (report) {
            report.children++;
        }
        BlockingQueue<String> lines = new LinkedBlockingQueue<>();
        Thread reader = new Thread(() -> {
            try (BufferedReader in = new BufferedReader(new InputStreamReader(child.getInputStream(), StandardCharsets.UTF_8))) {
                for (String line; (line = in.readLine()) != null;) {
                    lines.add(line);
                }
            } catch (IOException e) {
                // the child died; its end is handled below
            } finally {
                lines.add("\u0000EOF");
            }
        });
        reader.start();
        long started = -1, next = start;
        boolean hung = false;
        while (true) {
            String line = lines.poll(HANG_MILLIS, TimeUnit.MILLISECONDS);
            if (line == null) {
                hung = true;
                child.destroyForcibly();
                break;
            }
            if (line.equals("\u0000EOF")) {
                break;
            }
            if (line.startsWith("S ")) {
                started = Long.parseLong(line.substring(2));
            } else if (line.startsWith("R ")) {
                int space = line.indexOf(' ', 2);
                long index = Long.parseLong(line.substring(2, space));
                String outcome = line.substring(space + 1);
                synchronized (report) {
                    report.mutations++;
                    if (outcome.equals("OK")) {
                        report.accepted++;
                    } else {
                        report.exceptions.merge(outcome, 1L, Long::sum);
                    }
                }
                started = -1;
                next = index + stride;
            }
        }
        int status = child.waitFor();
        reader.join();
        if (started >= 0) {
            Mutator.Labelled m = mutator.mutation(started);
            Path saved = options.crashDir().resolve(mutator.family.name() + "-" + started + ".bin");
            Files.write(saved, m.mutation().data());
            synchronized (report) {
                report.mutations++;
                (hung ? report.hangs : report.crashes).add(m.describe(started) + (hung ? " (killed after "
                        + HANG_MILLIS / 1000 + " s)" : " (exit status " + status + ")") + ", saved as " + saved);
            }
            return started + stride;
        }
        if (status != 0 && next == start) {
            throw new IllegalStateException("mutation child exited with status " + status + " before its first mutation");
        }
        return next;
    }

    private static String classPath() {
        return String.join(java.io.File.pathSeparator, ChildVm.location(MutationRun.class),
                ChildVm.location(org.zarvik.stb.api.font.Font.class), System.getProperty("java.class.path"));
    }

    // ---- child ------------------------------------------------------------------------------

    private static void child(String[] args) throws Exception {
        MutationFamily family = family(args[1]);
        Mutator mutator = new Mutator(family, Long.parseLong(args[2]));
        long start = Long.parseLong(args[3]), end = Long.parseLong(args[5]), deadline = Long.parseLong(args[6]);
        int stride = Integer.parseInt(args[4]);
        PrintStream out = new PrintStream(new java.io.FileOutputStream(java.io.FileDescriptor.out), false, "UTF-8");
        System.setOut(new PrintStream(java.io.OutputStream.nullOutputStream()));
        for (long i = start; i < end && System.currentTimeMillis() < deadline; i += stride) {
            byte[] data = mutator.mutation(i).mutation().data();
            out.println("S " + i);
            out.flush();
            String outcome;
            try {
                family.exercise(data);
                outcome = "OK";
            } catch (Throwable t) {
                outcome = normalise(t);
            }
            out.println("R " + i + " " + outcome);
            out.flush();
        }
    }

    /** The exception's class and message with numbers replaced by N, so that like failures group. */
    static String normalise(Throwable t) {
        String message = String.valueOf(t.getMessage()).replaceAll("-?\\d+(\\.\\d+)?(E-?\\d+)?", "N");
        return t.getClass().getSimpleName() + ": " + message.replace('\n', ' ');
    }
}
