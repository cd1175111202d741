package org.zarvik.stb.api.internal;

import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.lang.ref.PhantomReference;
import java.lang.ref.ReferenceQueue;
import java.util.function.LongConsumer;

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
 * <p>Cost: one atomic add on acquire and one on release; making a lifetime allocates one small
 * object (the lifetime is itself the safety net's phantom reference, and with the
 * {@linkplain #of(Object, String, long, long, LongConsumer) block form} and a function that
 * captures nothing the free action is no object of its own either) and links it into a list under
 * a lock striped by thread, which also counts its bytes; closing unlinks it under the same lock. Nothing else is shared between threads, so
 * owners made and closed on several threads at once scale.
 *
 * <p>Thread safety: every method may run on any thread at any time. Acquire and release must pair
 * up on one thread, the release in a {@code finally}.
 */
public final class Lifetime extends PhantomReference<Object> {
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

    private static final ReferenceQueue<Object> QUEUE = new ReferenceQueue<>();
    /** Striped by thread, so that threads making owners at once take different locks and lines. */
    private static final Stripe[] STRIPES = new Stripe[16];

    static {
        for (int i = 0; i < STRIPES.length; i++) {
            STRIPES[i] = new Stripe();
        }
        Thread cleaner = new Thread(Lifetime::clean, "zarvik-stb cleaner");
        cleaner.setDaemon(true);
        cleaner.start();
    }

    @SuppressWarnings("unused") // through STATE: uses in flight × USE | FREED | CLOSED
    private volatile int state;
    private final String owner;
    private final long bytes;
    /** The address a {@link LongConsumer} action frees; 0 with a {@link Runnable} one. */
    private final long block;
    /** A {@link Runnable}, or a {@link LongConsumer} given {@link #block}. */
    private final Object action;
    /** Where the owner was made, with the leak report on; else null. */
    private final Throwable madeAt;
    private final Stripe stripe;
    /** This lifetime's neighbours in its stripe's list of open lifetimes, under the stripe's lock. */
    private Lifetime previous;
    private Lifetime next;
    /** Made by the first {@link #views}: most owners are never viewed, and making one costs. */
    private volatile ViewedBlock views;

    private Lifetime(Object holder, String owner, long bytes, long block, Object action) {
        super(holder, QUEUE);
        this.owner = owner;
        this.bytes = bytes;
        this.block = block;
        this.action = action;
        this.madeAt = Budget.leakReport() ? new Throwable(owner + " made here") : null;
        this.stripe = STRIPES[(int) Thread.currentThread().getId() & (STRIPES.length - 1)];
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
        return start(holder, owner, bytes, 0, free);
    }

    /**
     * Like {@link #of(Object, String, long, Runnable)}, for memory that one function frees given
     * its address: a method reference such as {@code Memory::free} is one object shared by all
     * owners, so an owner then costs no action object of its own.
     *
     * @param holder the owner whose unreachability frees the memory
     * @param owner the owner's name in messages
     * @param bytes the native bytes the memory holds, 0 or more
     * @param block the address given to {@code free}
     * @param free frees {@code block}; it runs once and must not refer to {@code holder}
     * @return the lifetime, open
     */
    public static Lifetime of(Object holder, String owner, long bytes, long block, LongConsumer free) {
        return start(holder, owner, bytes, block, free);
    }

    private static Lifetime start(Object holder, String owner, long bytes, long block, Object action) {
        Lifetime life;
        try {
            life = new Lifetime(holder, owner, bytes, block, action);
        } catch (Throwable e) {
            run(action, block);
            throw e;
        }
        if (life.stripe.add(life, bytes, Budget.checkInterval())) {
            try {
                Budget.collectIfOver();
            } catch (Throwable e) {
                life.close();
                throw e;
            }
        }
        return life;
    }

    private static void run(Object action, long block) {
        if (action instanceof LongConsumer) {
            ((LongConsumer) action).accept(block);
        } else {
            ((Runnable) action).run();
        }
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
                run(action, block);
            } else {
                Object action = this.action;
                long block = this.block;
                viewed.release(() -> run(action, block)); // refers to the action, never to this lifetime
            }
        } finally {
            stripe.remove(this, bytes);
            Budget.credited();
        }
    }

    /** Called on the cleaner thread once the holder is unreachable. */
    private void collected() {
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
        for (Stripe stripe : STRIPES) {
            total += stripe.held();
        }
        return total;
    }

    private static void clean() {
        while (true) {
            try {
                ((Lifetime) QUEUE.remove()).collected(); // the action takes it out of its stripe
            } catch (Throwable e) {
                // the cleaner thread must survive a failing action (InterruptedException included)
            }
        }
    }

    /**
     * One doubly-linked list of open lifetimes and the bytes of their owners, under its own lock.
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

        private Lifetime head;
        @SuppressWarnings("unused") // through HELD
        private long held;
        /** Bytes taken since the last check of the total. */
        private long sinceCheck;
        @SuppressWarnings("unused")
        private long pad0, pad1, pad2, pad3, pad4, pad5, pad6;

        long held() {
            return (long) HELD.getOpaque(this);
        }

        /** Links a lifetime and counts its bytes; true when the total is due for a check. */
        synchronized boolean add(Lifetime life, long bytes, long checkInterval) {
            life.next = head;
            if (head != null) {
                head.previous = life;
            }
            head = life;
            HELD.setOpaque(this, (long) HELD.get(this) + bytes);
            sinceCheck += bytes;
            if (sinceCheck < checkInterval) {
                return false;
            }
            sinceCheck = 0;
            return true;
        }

        /** Unlinks a lifetime (once: its action runs once) and takes its bytes off. */
        synchronized void remove(Lifetime life, long bytes) {
            if (life.previous != null) {
                life.previous.next = life.next;
            } else {
                head = life.next;
            }
            if (life.next != null) {
                life.next.previous = life.previous;
            }
            life.previous = null;
            life.next = null;
            HELD.setOpaque(this, (long) HELD.get(this) - bytes);
        }
    }
}
