/* A growing libc block that collects what stb_image_write hands an stbi_write_func. The API's sink
 * (write_sink.c) and the tests' counting buffer both append through it. */
#ifndef ZARVIK_WRITE_SINK_H
#define ZARVIK_WRITE_SINK_H

#include <stdlib.h>
#include <string.h>

struct write_sink {
    unsigned char *data;
    size_t length;
    size_t capacity;
    int failed; /* a growth failed: later blocks are dropped, so a short result shows */
};

static inline void write_sink_append(struct write_sink *sink, const void *data, int size)
{
    if (sink->failed || size <= 0)
        return;
    size_t needed = sink->length + (size_t)size;
    if (needed > sink->capacity) {
        size_t capacity = sink->capacity ? sink->capacity : 4096;
        while (capacity < needed)
            capacity *= 2;
        unsigned char *grown = realloc(sink->data, capacity);
        if (!grown) {
            sink->failed = 1;
            return;
        }
        sink->data = grown;
        sink->capacity = capacity;
    }
    memcpy(sink->data + sink->length, data, (size_t)size);
    sink->length = needed;
}

#endif
