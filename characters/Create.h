#pragma once
// Two-phase creation that also frees the object when init stops with a data error (tests make
// fatal data errors exceptions; play ends the process).
#include <memory>
#include <new>
#include <utility>

namespace chr {

template <class T, class... Args>
T* create(Args&&... args) {
    std::unique_ptr<T> obj(new (std::nothrow) T());
    if (!obj) return nullptr;
    if (!obj->init(std::forward<Args>(args)...)) return nullptr;
    T* made = obj.release();
    made->autorelease();
    return made;
}

}  // namespace chr
