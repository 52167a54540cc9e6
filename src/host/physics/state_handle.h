// StateHandle: a physics component's link to its physics-world state, which a copy does not take (plain
// run-time values use host::Transient). Copying a component (a template spawn) then copies its authored fields
// only, with no hand-written copy constructor to keep in step with the field table.
#pragma once

#include <memory>

namespace host::physics::detail {

struct BodyState;
struct ColliderState;
struct JointState;

/// Frees a state and takes it out of the physics world; defined where the states are complete.
struct StateDeleter {
    void operator()(BodyState* s) const;
    void operator()(ColliderState* s) const;
    void operator()(JointState* s) const;
};

/// Owns one state; a copy is empty (the copy's own state is made when it joins a scene).
template <class T>
class StateHandle {
public:
    StateHandle() = default;
    StateHandle(const StateHandle&) {}
    StateHandle& operator=(const StateHandle&) = delete;
    T* get() const { return state_.get(); }
    T* operator->() const { return state_.get(); }
    explicit operator bool() const { return state_ != nullptr; }
    void reset(T* state) { state_.reset(state); }

private:
    std::unique_ptr<T, StateDeleter> state_;
};

}  // namespace host::physics::detail
