// Ref<T>: a weak handle to an entity or a component that never dangles.
// It reads as absent once the removal of its target has taken effect; dereferencing an absent Ref throws
// host::MissingReference, which the hook dispatcher catches and logs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "host/core/pool.h"

namespace host {

class Entity;
class Component;

/// Thrown when an absent Ref is dereferenced.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what, const std::type_info* target = nullptr)
        : std::runtime_error(what), target_(target) {}
    /// The type the absent Ref was declared to hold; null when the absence is not a Ref's.
    const std::type_info* target() const { return target_; }

private:
    const std::type_info* target_;
};

namespace detail {

/// Shared cell between an object and the Refs to it. Single-threaded by design: no atomics.
struct Anchor {
    void* target = nullptr;  ///< Entity* or Component*; null once the object is gone.
    std::uint32_t refs = 1;  ///< The object's own reference plus one per Ref.
    HOST_POOLED_ALLOCATION
};

inline Anchor* retain(Anchor* a) {
    if (a) ++a->refs;
    return a;
}
inline void release(Anchor* a) {
    if (a && --a->refs == 0) delete a;
}

/// Owned by an Entity or a Component: makes the anchor when the first Ref to the object is made (most of a
/// crowd's entities and components are never referenced) and clears it when the object goes.
class AnchorOwner {
public:
    AnchorOwner() = default;
    ~AnchorOwner() {
        if (!anchor_) return;
        anchor_->target = nullptr;
        release(anchor_);
    }
    AnchorOwner(const AnchorOwner&) = delete;
    AnchorOwner& operator=(const AnchorOwner&) = delete;
    /// The anchor of `self` (the owning object), made now if there is none yet.
    Anchor* get(void* self) const {
        if (!anchor_) anchor_ = new Anchor{self, 1};
        return anchor_;
    }
    /// The anchor if a Ref was ever made; null otherwise.
    Anchor* existing() const { return anchor_; }

private:
    mutable Anchor* anchor_ = nullptr;
};

[[noreturn]] void throwMissing(const std::type_info& target);

Anchor* anchorOf(const Entity& e);
Anchor* anchorOf(const Component& c);
/// The anchor only if one was made: no Ref to an object without one exists.
Anchor* existingAnchorOf(const Entity& e);
Anchor* existingAnchorOf(const Component& c);

}  // namespace detail

/// Untyped part of every Ref: lets the spawner remap references inside a copied template.
class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& o) : anchor_(detail::retain(o.anchor_)) {}
    RefBase(RefBase&& o) noexcept : anchor_(o.anchor_) { o.anchor_ = nullptr; }
    RefBase& operator=(const RefBase& o) {
        if (this != &o) {
            detail::Anchor* old = anchor_;
            anchor_ = detail::retain(o.anchor_);
            detail::release(old);
        }
        return *this;
    }
    RefBase& operator=(RefBase&& o) noexcept {
        if (this != &o) {
            detail::release(anchor_);
            anchor_ = o.anchor_;
            o.anchor_ = nullptr;
        }
        return *this;
    }
    ~RefBase() { detail::release(anchor_); }

    /// The anchor, for remapping and identity; null when the Ref was never set.
    detail::Anchor* anchor() const { return anchor_; }
    void resetAnchor(detail::Anchor* a) {
        detail::Anchor* old = anchor_;
        anchor_ = detail::retain(a);
        detail::release(old);
    }
    bool present() const { return anchor_ && anchor_->target; }

protected:
    explicit RefBase(detail::Anchor* a) : anchor_(detail::retain(a)) {}
    detail::Anchor* anchor_ = nullptr;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& obj) : RefBase(detail::anchorOf(obj)) {}
    Ref(T* obj) : Ref() {
        if (obj) *this = Ref(*obj);
    }
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& o) : RefBase(o) {}

    /// The target, or null when absent. Valid only within the current hook.
    T* get() const {
        static_assert(std::is_base_of_v<Entity, T> || std::is_base_of_v<Component, T>,
                      "Ref<T> holds an Entity or a Component");
        if (!anchor_ || !anchor_->target) return nullptr;
        if constexpr (std::is_base_of_v<Entity, T>)
            return static_cast<T*>(static_cast<Entity*>(anchor_->target));
        else
            return static_cast<T*>(static_cast<Component*>(anchor_->target));
    }
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    explicit operator bool() const { return present(); }
    bool operator!() const { return !present(); }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(std::nullptr_t) const { return !present(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T& checked() const {
        T* p = get();
        if (!p) detail::throwMissing(typeid(T));
        return *p;
    }
};

/// Builds a Ref from an anchor that is known to hold a T (the loader and the spawner use it).
template <class T>
Ref<T> refFromAnchor(detail::Anchor* a) {
    Ref<T> r;
    r.resetAnchor(a);
    return r;
}

}  // namespace host
