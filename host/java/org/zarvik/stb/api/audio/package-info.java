/**
 * Ogg Vorbis audio: {@link org.zarvik.stb.api.audio.VorbisDecoder} opens a stream from a path, an
 * array or a buffer for its info and comments, seeking and reads of 16-bit or float samples, and
 * decodes whole streams; {@link org.zarvik.stb.api.audio.VorbisPushDecoder} decodes data fed to it
 * piece by piece. Each decoder works in a memory budget of its own; failures are
 * {@link org.zarvik.stb.api.audio.VorbisException}s carrying stb's error.
 */
package org.zarvik.stb.api.audio;
