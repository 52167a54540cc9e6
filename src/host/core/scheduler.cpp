// Timed tasks; see scheduler.h and task.h.
#include "host/core/scheduler.h"

#include <algorithm>
#include <limits>

#include "host/core/component.h"
#include "host/core/scene.h"

namespace host {

// Runs coroutine tasks for components and resumes them when their wait is over. start stores a
// record in tasks_ and runs the first step; WaitSeconds and WaitEndOfFrame write a wake time or a
// suspend number into that record, and the two resume passes pick records by state. Coroutine
// frames are freed in sweepDone, which holds off while resumeDepth_ shows a task running, or all
// together in clear.
TaskScheduler::~TaskScheduler() { clear(); }

void WaitSeconds::await_suspend(Task::Handle h) const {
    TaskRecord& r = *h.promise().record;
    r.wakeTime = r.scheduler->now + static_cast<double>(seconds);
    r.state = TaskRecord::State::WaitingTime;
}

void WaitEndOfFrame::await_suspend(Task::Handle h) const {
    TaskRecord& r = *h.promise().record;
    r.suspendOrder = r.scheduler->nextSuspend_++;
    r.state = TaskRecord::State::WaitingEndOfFrame;
}

void TaskScheduler::start(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    auto rec = std::make_unique<TaskRecord>();
    rec->scheduler = this;
    rec->handle = h;
    rec->owner = Ref<Component>(owner);
    rec->startOrder = nextStart_++;
    h.promise().record = rec.get();
    TaskRecord& r = *rec;
    tasks_.push_back(std::move(rec));
    resume(r);
    if (resumeDepth_ > 0) return;
    // A task that ended at once is the last record: dropped alone, so starting many tasks costs no sweep each.
    if (r.state == TaskRecord::State::Done && tasks_.back().get() == &r) {
        r.handle.destroy();
        tasks_.pop_back();
        --doneCount_;
    }
    if (doneCount_ > 0) sweepDone();
}

void TaskScheduler::resume(TaskRecord& r) {
    r.state = TaskRecord::State::Running;
    ++resumeDepth_;
    r.handle.resume();
    --resumeDepth_;
    if (r.handle.done()) {
        r.state = TaskRecord::State::Done;
        ++doneCount_;
        if (auto error = r.handle.promise().error)
            if (Component* c = r.owner.get()) Scene::reportHookFailure(*c, "task", error);
    }
}

double TaskScheduler::nextWake() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& r : tasks_)
        if (r->state == TaskRecord::State::WaitingTime) next = std::min(next, r->wakeTime);
    return next;
}

void TaskScheduler::resumeDue(double t) {
    now = t;
    // Waits are given in float seconds and frame deltas add up in float steps; a microsecond of slack keeps
    // wait(0.3) at 10 frames per second from slipping a whole frame on rounding.
    constexpr double kSlack = 1e-6;
    std::vector<TaskRecord*> due;
    for (auto& r : tasks_)
        if (r->state == TaskRecord::State::WaitingTime && r->wakeTime <= t + kSlack) due.push_back(r.get());
    std::sort(due.begin(), due.end(), [](const TaskRecord* a, const TaskRecord* b) {
        return a->wakeTime != b->wakeTime ? a->wakeTime < b->wakeTime : a->startOrder < b->startOrder;
    });
    // Records stay put while resuming (sweeping waits until the pass ends), so the pointers hold.
    for (TaskRecord* r : due)
        if (r->state == TaskRecord::State::WaitingTime && r->owner) resume(*r);
    sweepDone();
}

void TaskScheduler::resumeEndOfFrame() {
    std::vector<TaskRecord*> due;
    for (auto& r : tasks_)
        if (r->state == TaskRecord::State::WaitingEndOfFrame) due.push_back(r.get());
    std::sort(due.begin(), due.end(),
              [](const TaskRecord* a, const TaskRecord* b) { return a->suspendOrder < b->suspendOrder; });
    // Waits begun during this pass get numbers from passStart on and are left for the next one.
    std::uint64_t passStart = nextSuspend_;
    for (TaskRecord* r : due)
        if (r->state == TaskRecord::State::WaitingEndOfFrame && r->suspendOrder < passStart && r->owner) resume(*r);
    sweepDone();
}

void TaskScheduler::dropOrphans() {
    for (auto& r : tasks_)
        if (!r->owner && r->state != TaskRecord::State::Done) {
            r->state = TaskRecord::State::Done;
            ++doneCount_;
        }
    sweepDone();
}

void TaskScheduler::sweepDone() {
    if (resumeDepth_ > 0) return;
    auto done = std::remove_if(tasks_.begin(), tasks_.end(), [](const std::unique_ptr<TaskRecord>& r) {
        if (r->state != TaskRecord::State::Done) return false;
        r->handle.destroy();
        return true;
    });
    tasks_.erase(done, tasks_.end());
    doneCount_ = 0;
}

void TaskScheduler::clear() {
    for (auto& r : tasks_) r->handle.destroy();
    tasks_.clear();
    doneCount_ = 0;
}

}  // namespace host
