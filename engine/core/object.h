#pragma once
// Reference counting: objects start with one reference owned by their creator.
// autorelease() hands that reference to the pool, which is drained once per frame after drawing.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace eng {

class RefCounted {
public:
    RefCounted();
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted();

    void retain();
    void release();            // deletes at zero
    RefCounted* autorelease(); // one release at the next drain
    unsigned referenceCount() const { return refs_; }

private:
    unsigned refs_ = 1;
};

// The pool: drained by the frame loop after drawing; tests may drain it by hand.
void drainAutoreleasePool();
std::size_t autoreleasePoolSize();
// Reference-counted objects made and not yet destroyed (leak checks).
std::size_t liveObjectCount();

// Holds one reference for as long as it lives (members that the Parts "retain").
template <class T>
class Retained {
public:
    Retained() = default;
    Retained(T* p) : p_(p) { if (p_) p_->retain(); }
    Retained(const Retained& o) : p_(o.p_) { if (p_) p_->retain(); }
    Retained(Retained&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Retained() { if (p_) p_->release(); }
    Retained& operator=(T* p) { reset(p); return *this; }
    Retained& operator=(const Retained& o) { reset(o.p_); return *this; }
    Retained& operator=(Retained&& o) noexcept {
        if (this != &o) { T* old = p_; p_ = o.p_; o.p_ = nullptr; if (old) old->release(); }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p == p_) return;
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

// Setter rule: retain the new object, release the old one, nothing for the same object.
template <class T>
void assignRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// Cache purge: releases and drops every entry of a name -> object map that only the cache still
// holds (reference count 1). True when any went.
template <class Map>
bool releaseUnshared(Map& cache) {
    bool dropped = false;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = cache.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

// Two-phase creation: allocate, init(args...), autorelease; null when allocation or init fails.
// The object is owned here until init succeeds, so an init that throws (a fatal data error in
// tests) leaks nothing.
template <class T, class... Args>
[[nodiscard]] T* createObject(Args&&... args) {
    std::unique_ptr<T> obj(new (std::nothrow) T());
    if (!obj) return nullptr;
    if (!obj->init(std::forward<Args>(args)...)) return nullptr;
    T* made = obj.release();
    made->autorelease();
    return made;
}

} // namespace eng
