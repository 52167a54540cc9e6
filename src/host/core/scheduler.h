// The scene's timed tasks: starts them, resumes them in a stable order, ends them with their owner.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/ref.h"
#include "host/core/task.h"

namespace host {

class Component;

struct TaskRecord {
    enum class State { Running, WaitingTime, WaitingEndOfFrame, Done };
    TaskScheduler* scheduler = nullptr;
    Task::Handle handle;
    Ref<Component> owner;
    std::uint64_t startOrder = 0;
    double wakeTime = 0;
    std::uint64_t suspendOrder = 0;  // end-of-frame waits resume in the order they began
    State state = State::Running;
};

class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Runs the task's first step now; keeps it if it suspends.
    void start(Component& owner, Task task);
    /// Resumes every task whose wait began before this call and has run out by `now`, by wake time then start order.
    void resumeDue(double now);
    /// Resumes every task that was waiting for the end of this frame when the call began.
    void resumeEndOfFrame();
    /// Ends, without resuming, every task whose owner has gone.
    void dropOrphans();
    /// Ends every task.
    void clear();

    std::size_t size() const { return tasks_.size(); }
    /// Game time at which the earliest timed wait ends; infinity when no task waits for time.
    double nextWake() const;
    /// Game time that `wait` measures from.
    double now = 0;

private:
    friend struct WaitSeconds;
    friend struct WaitEndOfFrame;
    void resume(TaskRecord& r);
    void sweepDone();

    std::vector<std::unique_ptr<TaskRecord>> tasks_;
    std::uint64_t nextStart_ = 0;
    std::uint64_t nextSuspend_ = 0;
    int resumeDepth_ = 0;
    std::size_t doneCount_ = 0;  // records marked Done and not yet swept
};

}  // namespace host
