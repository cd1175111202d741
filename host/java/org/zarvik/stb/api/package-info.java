/**
 * The checked API over the raw natives: ordinary Java values in and out, owners that close once,
 * wrong arguments as {@code IllegalArgumentException}, {@code NullPointerException} or
 * {@code IndexOutOfBoundsException} naming the value and the limit, and stb's failures as
 * {@link org.zarvik.stb.api.StbException}. No argument makes it crash the VM.
 *
 * <p>This package holds what every family shares: the exception and the {@link org.zarvik.stb.api.Allocator}
 * table stb allocates through. The families live in the sub-packages: {@code image}, {@code font},
 * {@code audio}, {@code pack}, {@code texture}, {@code text} and {@code noise}.
 */
package org.zarvik.stb.api;
