package org.zarvik.stb.api.internal;

import java.io.IOException;
import java.io.InputStream;

/**
 * An input stream that reads in blocks only: the one-byte read goes through the block read. Not
 * part of the public API.
 */
public abstract class BlockInputStream extends InputStream {
    /** For subclasses. */
    protected BlockInputStream() {}

    @Override
    public final int read() throws IOException {
        byte[] one = new byte[1];
        return read(one, 0, 1) < 0 ? -1 : one[0] & 0xff;
    }

    @Override
    public abstract int read(byte[] b, int off, int len) throws IOException;
}
