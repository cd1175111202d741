package org.zarvik.stb.test.reliability.mutation;

import java.nio.file.Path;
import java.util.List;
import java.util.function.Supplier;

/**
 * A family whose inputs are built rather than damaged: its systematic mutations are a fixed list
 * of edges, each one input built with one hostile value; its one input file only numbers them.
 */
abstract class BuiltFamily implements MutationFamily {
    /** One built input, described. */
    record Edge(String detail, Supplier<byte[]> input) {}

    private final String name;
    private final Path numbering;
    private final List<Edge> edges;

    BuiltFamily(String name, Path numbering, List<Edge> edges) {
        this.name = name;
        this.numbering = numbering;
        this.edges = edges;
    }

    @Override
    public final String name() {
        return name;
    }

    @Override
    public final List<Path> inputs() {
        return List.of(numbering);
    }

    @Override
    public final int systematicCount(byte[] input) {
        return edges.size();
    }

    @Override
    public final Mutation systematic(byte[] input, int k) {
        Edge edge = edges.get(k);
        return new Mutation("edge", edge.detail(), edge.input().get());
    }
}
