/*
 * Reference counts that delete at zero, a pool of postponed releases and a count of live objects.
 * autorelease() leaves the reference count alone and queues one release, which
 * drainAutoreleasePool() carries out.
 */
#include "engine/core/object.h"

#include <atomic>
#include <vector>

namespace eng {

namespace {
std::vector<RefCounted*>& pool() {
    static std::vector<RefCounted*> p;
    return p;
}
}  // namespace

namespace {
std::atomic<std::size_t> gLive{0};
}  // namespace

RefCounted::RefCounted() { gLive.fetch_add(1, std::memory_order_relaxed); }

RefCounted::~RefCounted() { gLive.fetch_sub(1, std::memory_order_relaxed); }

std::size_t liveObjectCount() { return gLive.load(std::memory_order_relaxed); }

void RefCounted::retain() { ++refs_; }

void RefCounted::release() {
    if (--refs_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
    pool().push_back(this);
    return this;
}

void drainAutoreleasePool() {
    // Releases can autorelease more objects; drain until empty.
    while (!pool().empty()) {
        std::vector<RefCounted*> batch;
        // Swapped out first: an autorelease() during these releases appends to the pool, not to
        // the vector being walked.
        batch.swap(pool());
        for (RefCounted* o : batch) o->release();
    }
}

std::size_t autoreleasePoolSize() { return pool().size(); }

}  // namespace eng
