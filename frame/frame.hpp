// The conversions every native uses: a typed view of a Java `long` address and
// a scoped pin of a Java primitive array. Header-only, with no C++ runtime.
#ifndef ZARVIK_FRAME_FRAME_HPP
#define ZARVIK_FRAME_FRAME_HPP

#include <jni.h>
#include <stdint.h>

#include "allocator.h"

namespace frame {

// A Java `long` that carries a native address. It converts to whatever pointer
// type the stb parameter has (data or function), so natives pass it straight on;
// 0 is the null pointer.
class Address {
public:
    explicit Address(jlong value) : value_(value) {}

    template <typename T> operator T *() const
    {
        return reinterpret_cast<T *>(static_cast<uintptr_t>(value_));
    }

private:
    jlong value_;
};

// A Java `int` for one of stb's enumeration parameters, passed on unchanged.
class Enumeration {
public:
    explicit Enumeration(jint value) : value_(value) {}

    template <typename E> operator E() const { return static_cast<E>(value_); }

private:
    jint value_;
};

// A Java `byte` for an stb `unsigned char` parameter: the low 8 bits, 0 to 255.
inline unsigned char unsigned_byte(jbyte value) { return static_cast<unsigned char>(value); }

// A pointer handed back to Java as a `long`.
inline jlong to_long(const void *pointer) { return static_cast<jlong>(reinterpret_cast<uintptr_t>(pointer)); }

template <typename Element> struct ArrayAccess;

template <> struct ArrayAccess<jint> {
    using Array = jintArray;
    static jint *get(JNIEnv *env, Array array) { return env->GetIntArrayElements(array, nullptr); }
    static void release(JNIEnv *env, Array array, jint *elements) { env->ReleaseIntArrayElements(array, elements, 0); }
};

template <> struct ArrayAccess<jfloat> {
    using Array = jfloatArray;
    static jfloat *get(JNIEnv *env, Array array) { return env->GetFloatArrayElements(array, nullptr); }
    static void release(JNIEnv *env, Array array, jfloat *elements)
    {
        env->ReleaseFloatArrayElements(array, elements, 0);
    }
};

template <> struct ArrayAccess<jshort> {
    using Array = jshortArray;
    static jshort *get(JNIEnv *env, Array array) { return env->GetShortArrayElements(array, nullptr); }
    static void release(JNIEnv *env, Array array, jshort *elements)
    {
        env->ReleaseShortArrayElements(array, elements, 0);
    }
};

// What a pin passes to the next one: the environment, and whether every array
// pinned so far could be obtained. Once one could not, the VM has an exception
// pending, so later arrays are not asked for and the native must not call stb.
class PinChain {
public:
    // True when every array of the chain up to here is usable.
    explicit operator bool() const { return intact_; }
    JNIEnv *env() const { return env_; }

protected:
    PinChain(JNIEnv *env, bool intact) : env_(env), intact_(intact) {}
    JNIEnv *env_;
    bool intact_;
};

// Marks an array parameter that Java may pass as null: it is then not pinned and
// stb receives a null pointer.
template <typename Array> struct Nullable {
    Array array;
};

template <typename Array> Nullable<Array> nullable(Array array) { return Nullable<Array>{array}; }

// The elements of a Java primitive array, obtained on construction and released
// with mode 0 (written back) on destruction. Declared one after another in
// parameter order, pins are obtained in that order and released in reverse.
// Each pin after the first is built from the previous one.
template <typename Element> class Pinned : public PinChain {
    using Access = ArrayAccess<Element>;
    using Array = typename Access::Array;

public:
    Pinned(JNIEnv *env, Array array) : Pinned(env, true, array, false) {}
    Pinned(JNIEnv *env, Nullable<Array> array) : Pinned(env, true, array.array, true) {}
    Pinned(const PinChain &previous, Array array) : Pinned(previous, array, false) {}
    Pinned(const PinChain &previous, Nullable<Array> array) : Pinned(previous, array.array, true) {}

    ~Pinned()
    {
        if (elements_)
            Access::release(env_, array_, elements_);
    }

    Pinned(const Pinned &) = delete;
    Pinned &operator=(const Pinned &) = delete;

    operator Element *() const { return elements_; }

private:
    Pinned(const PinChain &previous, Array array, bool may_be_null)
        : Pinned(previous.env(), static_cast<bool>(previous), array, may_be_null)
    {
    }

    Pinned(JNIEnv *env, bool intact, Array array, bool may_be_null)
        : PinChain(env, intact), array_(array), elements_(nullptr)
    {
        if (!intact_ || (may_be_null && array == nullptr))
            return;
        elements_ = Access::get(env, array);
        intact_ = elements_ != nullptr;
    }

    Array array_;
    Element *elements_;
};

} // namespace frame

#endif
