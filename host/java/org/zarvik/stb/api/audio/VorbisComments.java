package org.zarvik.stb.api.audio;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Objects;

/**
 * The comment header of a Vorbis stream: the encoder's vendor string and the user comments, each
 * usually {@code FIELD=value}, decoded as UTF-8.
 *
 * <p>Thread safety: immutable.
 *
 * @param vendor the vendor string
 * @param comments the comments in stream order (unmodifiable)
 */
public record VorbisComments(String vendor, List<String> comments) {
    /**
     * Creates the record, keeping an unmodifiable copy of the list.
     *
     * @param vendor the vendor string
     * @param comments the comments
     */
    public VorbisComments {
        Objects.requireNonNull(vendor, "vendor");
        comments = List.copyOf(comments);
    }

    /**
     * The values of the comments {@code FIELD=value} of one field, whose name is compared without
     * regard to ASCII case, as Vorbis comments are.
     *
     * @param field the field name, such as {@code "TITLE"}
     * @return the values in stream order; empty if there are none
     */
    public List<String> valuesOf(String field) {
        Objects.requireNonNull(field, "field");
        String wanted = field.toUpperCase(Locale.ROOT) + "=";
        List<String> values = new ArrayList<>();
        for (String comment : comments) {
            if (comment.length() >= wanted.length()
                    && comment.substring(0, wanted.length()).toUpperCase(Locale.ROOT).equals(wanted)) {
                values.add(comment.substring(wanted.length()));
            }
        }
        return values;
    }
}
