// Timed tasks: C++20 coroutines owned by a component.
//
//   host::Task Wall::WaitForNewMultiplier() {
//       co_await wait(SecondBeforeNewMultiplier);
//       CreateNewMultiplier();
//   }
//   startTask(WaitForNewMultiplier());
//
// The first step runs inside startTask. `wait(s)` resumes in the frame's task step once s seconds of game time
// have passed; `endOfFrame()` resumes after rendering. A task ends with its entity, without resuming.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace host {

class TaskScheduler;
struct TaskRecord;

class Task {
public:
    struct promise_type {
        TaskRecord* record = nullptr;  // set by the scheduler before the first step
        std::exception_ptr error;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }
    /// Hands the coroutine to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace host
