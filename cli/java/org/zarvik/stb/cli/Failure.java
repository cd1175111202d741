package org.zarvik.stb.cli;

/**
 * Why a command could not do its work, as one line that names the file concerned and the reason
 * ("photo.png: no such file").
 */
final class Failure extends Exception {
    private static final long serialVersionUID = 1L;

    Failure(String message) {
        super(message);
    }
}
