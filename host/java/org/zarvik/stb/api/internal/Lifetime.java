package org.zarvik.stb.api.internal;

import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.lang.ref.PhantomReference;
import java.lang.ref.ReferenceQueue;

/**
 * The lifetime of the native memory of one owner (an image, a font, a decoder...): close safe
 * against calls in flight on other threads, and a safety net for an owner nobody closes. Not part
 * of the public API.
 *
 * <p>An owner makes one lifetime when it takes its memory, brackets every use of that memory with
 * {@link #acquire} and {@link #release}, and closes through {@link #close}:
 *
 * <pre>{@code
 * public final class Thing implements AutoCloseable {
 *     private final long block;
 *     private final Lifetime life;
 *
 *     Thing(long block, long bytes) {
 *         this.block = block;
 *         // the action frees the memory; it must not refer to the Thing, or it is never collected
 *         this.life = Lifetime.of(this, "thing", bytes, () -> Memory.free(block));
 *     }
 *
 *     public int query() {
 *         life.acquire(); // throws IllegalStateException("thing is closed") after close
 *         try {
 *             return SomeNatives.nquery(block);
 *         } finally {
 *             life.release();
 *         }
 *     }
 *
 *     public void close() {
 *         life.close();
 *     }
 * }
 * }</pre>
 *
 * <p>What it guarantees:
 * <ul>
 * <li>{@link #close} may be called any number of times from any number of threads; exactly one
 *     call claims the memory, and the free action runs once.
 * <li>A use that {@linkplain #acquire acquired} before close finishes on valid memory: the action
 *     runs when the last use in flight {@linkplain #release releases}, on that thread.
 * <li>An {@link #acquire} after close throws {@link IllegalStateException} naming the owner.
 * <li>An owner that becomes unreachable unclosed is closed by the collector (on the library's
 *     cleaner thread), the same way; a use in flight on it still finishes first, so an owner's
 *     method needs no reachability fence.
 * <li>The bytes given at {@link #of} count towards the native bytes that unclosed owners hold
 *     until the action has run. Past {@link Budget}'s limit, making a lifetime first asks for a
 *     collection, so that forgotten owners are freed before more memory is taken.
 * <li>With the leak report on ({@link Budget#LEAK_REPORT_PROPERTY}), the place where each owner
 *     was made is recorded and logged when the collector, not close, frees it.
 * </ul>
 *
 * <p>Cost: one atomic add on acquire and one on release; making a lifetime allocates two small
 * objects and links one of them into a list under a lock striped by thread, which also counts its
 * bytes; closing unlinks it under the same lock. Nothing else is shared between threads, so
 * owners made and closed on several threads at once scale.
 *
 * <p>Thread safety: every method may run on any thread at any time. Acquire and release must pair
 * up on one thread, the release in a {@code finally}.
 */
public final class Lifetime {
    private static final int CLOSED = 1;
    private static final int FREED = 2;
    /** One use in flight: the count sits above the two flag bits. */
    private static final int USE = 4;
    private static final VarHandle STATE;

    static {
        try {
            STATE = MethodHandles.lookup().findVarHandle(Lifetime.class, "state", int.class);
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    @SuppressWarnings("unused") // through STATE: uses in flight × USE | FREED | CLOSED
    private volatile int state;
    private final String owner;
    private final long bytes;
    private final Runnable free;
    private final Tracker tracker;
    /** Made by the first {@link #views}: most owners are never viewed, and making one costs. */
    private volatile ViewedBlock views;

    private Lifetime(Object holder, String owner, long bytes, Runnable free) {
        this.owner = owner;
        this.bytes = bytes;
        this.free = free;
        this.tracker = new Tracker(holder, this, bytes, Budget.leakReport() ? new Throwable(owner + " made here") : null);
    }

    /**
     * Starts the lifetime of {@code holder}'s native memory. Counts {@code bytes} towards the
     * unclosed total, which may ask for a collection (see {@link Budget}); if that fails the
     * memory is freed and the error rethrown.
     *
     * @param holder the owner whose unreachability frees the memory
     * @param owner the owner's name in messages, such as {@code "image"}: after close, {@link #acquire}
     *     throws {@code IllegalStateException(owner + " is closed")}
     * @param bytes the native bytes the memory holds, 0 or more
     * @param free frees the memory; it runs once and must not refer to {@code holder}
     * @return the lifetime, open
     */
    public static Lifetime of(Object holder, String owner, long bytes, Runnable free) {
        Lifetime life;
        try {
            life = new Lifetime(holder, owner, bytes, free);
        } catch (Throwable e) {
            free.run();
            throw e;
        }
        if (life.tracker.checkDue) {
            try {
                Budget.collectIfOver();
            } catch (Throwable e) {
                life.close();
                throw e;
            }
        }
        return life;
    }

    /**
     * Starts a use of the memory; pair it with {@link #release} in a {@code finally}.
     *
     * @throws IllegalStateException if the owner is closed
     */
    public void acquire() {
        int prior = (int) STATE.getAndAdd(this, USE);
        if ((prior & CLOSED) != 0) {
            release();
            throw new IllegalStateException(owner + " is closed");
        }
    }

    /** Ends a use started by {@link #acquire}; frees the memory if it was the last use after close. */
    public void release() {
        if ((int) STATE.getAndAdd(this, -USE) - USE == CLOSED) {
            freeOnce();
        }
    }

    /**
     * Throws like {@link #acquire} if the owner is closed, without starting a use: for methods
     * that only read Java fields.
     *
     * @throws IllegalStateException if the owner is closed
     */
    public void ensureOpen() {
        if (((int) STATE.getVolatile(this) & CLOSED) != 0) {
            throw new IllegalStateException(owner + " is closed");
        }
    }

    /**
     * Whether {@link #close} has been called (or the collector closed it).
     *
     * @return true once closed
     */
    public boolean isClosed() {
        return ((int) STATE.getVolatile(this) & CLOSED) != 0;
    }

    /**
     * Closes: frees the memory now, or when the last use in flight releases. Unregisters the
     * safety net.
     *
     * @return true for the one call that closed it, false for every other
     */
    public boolean close() {
        if (STATE.compareAndSet(this, 0, CLOSED | FREED)) {
            free(); // the common case, no use in flight: one atomic step claims and frees
            return true;
        }
        if (!claim()) {
            return false;
        }
        freeOnce();
        return true;
    }

    /**
     * The views of the owner's block, made on the first call; from then on the free action waits
     * for the views as {@link ViewedBlock#release} describes. Call it only between {@link #acquire}
     * and {@link #release}, with the same block and size each time.
     *
     * @param address the block the views show
     * @param size its length in bytes
     * @return the owner's views
     */
    public ViewedBlock views(long address, long size) {
        ViewedBlock viewed = views;
        if (viewed == null) {
            synchronized (this) {
                viewed = views;
                if (viewed == null) {
                    viewed = new ViewedBlock(address, size);
                    views = viewed;
                }
            }
        }
        return viewed;
    }

    /**
     * The owner's name, as in messages.
     *
     * @return the name
     */
    public String owner() {
        return owner;
    }

    private boolean claim() {
        return ((int) STATE.getAndBitwiseOr(this, CLOSED) & CLOSED) == 0;
    }

    /** Runs the action if no use is in flight and nobody ran it yet. */
    private void freeOnce() {
        if (STATE.compareAndSet(this, CLOSED, CLOSED | FREED)) {
            free();
        }
    }

    /**
     * Runs the action, once the state says this thread is the one to, then takes the safety net
     * out and the bytes off the count. The reference is not cleared: out of the list it is
     * unreachable and never enqueued, and clearing costs a call into the VM (about 40 ns, half of
     * making and closing an owner). Were it enqueued meanwhile, {@link #collected} finds the
     * lifetime closed.
     */
    private void free() {
        try {
            ViewedBlock viewed = views;
            if (viewed == null) {
                free.run();
            } else {
                viewed.release(free);
            }
        } finally {
            tracker.untrack(bytes);
        }
    }

    /** Called on the cleaner thread once the holder is unreachable. */
    void collected(Throwable madeAt) {
        if (claim()) {
            if (madeAt != null) {
                Budget.reportLeak(owner, bytes, madeAt);
            }
            freeOnce();
        }
    }

    /**
     * The native bytes of the owners whose action has not run, summed over the stripes: exact
     * when no owner is made or freed meanwhile.
     */
    static long heldBytes() {
        long total = 0;
        for (Stripe stripe : Tracker.STRIPES) {
            total += stripe.held();
        }
        return total;
    }

    /**
     * The safety net: a phantom reference to the holder, kept reachable in a striped list until
     * its owner's action has run.
     */
    static final class Tracker extends PhantomReference<Object> {
        private static final ReferenceQueue<Object> QUEUE = new ReferenceQueue<>();
        /** Striped by thread, so that threads making owners at once take different locks and lines. */
        static final Stripe[] STRIPES = new Stripe[16];

        static {
            for (int i = 0; i < STRIPES.length; i++) {
                STRIPES[i] = new Stripe();
            }
            Thread cleaner = new Thread(Tracker::clean, "zarvik-stb cleaner");
            cleaner.setDaemon(true);
            cleaner.start();
        }

        private final Lifetime lifetime;
        private final Throwable madeAt;
        private final Stripe stripe;
        /** Whether making it took the stripe past {@link Budget#checkInterval()} since its last check. */
        final boolean checkDue;
        private Tracker previous;
        private Tracker next;

        Tracker(Object holder, Lifetime lifetime, long bytes, Throwable madeAt) {
            super(holder, QUEUE);
            this.lifetime = lifetime;
            this.madeAt = madeAt;
            this.stripe = STRIPES[(int) Thread.currentThread().getId() & (STRIPES.length - 1)];
            this.checkDue = stripe.add(this, bytes, Budget.checkInterval());
        }

        void untrack(long bytes) {
            stripe.remove(this, bytes);
            Budget.credited();
        }

        private static void clean() {
            while (true) {
                try {
                    Tracker tracker = (Tracker) QUEUE.remove();
                    tracker.lifetime.collected(tracker.madeAt); // the action takes the tracker out
                } catch (Throwable e) {
                    // the cleaner thread must survive a failing action (InterruptedException included)
                }
            }
        }
    }

    /**
     * One doubly-linked list of live trackers and the bytes of their owners, under its own lock.
     * The byte count is written under the lock and read without it ({@link #held}); the padding
     * keeps two stripes off one cache line.
     */
    static final class Stripe {
        private static final VarHandle HELD;

        static {
            try {
                HELD = MethodHandles.lookup().findVarHandle(Stripe.class, "held", long.class);
            } catch (ReflectiveOperationException e) {
                throw new ExceptionInInitializerError(e);
            }
        }

        private Tracker head;
        @SuppressWarnings("unused") // through HELD
        private long held;
        /** Bytes taken since the last check of the total. */
        private long sinceCheck;
        @SuppressWarnings("unused")
        private long pad0, pad1, pad2, pad3, pad4, pad5, pad6;

        long held() {
            return (long) HELD.getOpaque(this);
        }

        /** Links a tracker and counts its bytes; true when the total is due for a check. */
        synchronized boolean add(Tracker tracker, long bytes, long checkInterval) {
            tracker.next = head;
            if (head != null) {
                head.previous = tracker;
            }
            head = tracker;
            HELD.setOpaque(this, (long) HELD.get(this) + bytes);
            sinceCheck += bytes;
            if (sinceCheck < checkInterval) {
                return false;
            }
            sinceCheck = 0;
            return true;
        }

        /** Unlinks a tracker (once: its action runs once) and takes its bytes off. */
        synchronized void remove(Tracker tracker, long bytes) {
            if (tracker.previous != null) {
                tracker.previous.next = tracker.next;
            } else {
                head = tracker.next;
            }
            if (tracker.next != null) {
                tracker.next.previous = tracker.previous;
            }
            tracker.previous = null;
            tracker.next = null;
            HELD.setOpaque(this, (long) HELD.get(this) - bytes);
        }
    }
}
