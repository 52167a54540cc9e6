// World: the frame loop in its fixed order, scene loading and the test world; see world.h.
#include "host/core/world.h"

#include <algorithm>
#include <stdexcept>

namespace host {

World::World(std::uint64_t seed) : seed_(seed), random_(seed), scene_(std::make_unique<Scene>(*this, "Empty")) {
    observeSettings();
}

World::~World() {
    scene_.reset();
    closeTrace();
}

bool World::closeTrace() {
    if (trace_.isOpen()) {
        setErrorTap({});
        trace_.close();
    }
    return trace_.writeError().empty();
}

void World::setSettings(Settings settings) {
    settings_ = std::move(settings);
    observeSettings();
}

void World::observeSettings() {
    settings_.observeWrites([this](const std::string& key, int value, bool saved) {
        if (trace_.enabled())
            trace_.event<events::settings>().field("key", key).field("value", value).field("saved", saved);
    });
}

void World::holdTime(TimeHold who, bool held) {
    const unsigned bit = static_cast<unsigned>(who);
    const unsigned before = timeHolds_;
    timeHolds_ = held ? before | bit : before & ~bit;
    if (before == 0 && timeHolds_ != 0) {
        timeScaleBeforeHold_ = time_.timeScale;
        time_.timeScale = 0;
    } else if (before != 0 && timeHolds_ == 0) {
        time_.timeScale = timeScaleBeforeHold_;
    }
}

void World::releaseTimeHolds() {
    if (timeHolds_ != 0) time_.timeScale = timeScaleBeforeHold_;
    timeHolds_ = 0;
}

bool World::openTrace(const std::string& path, std::string& error) {
    if (!trace_.open(path, error)) return false;
    setErrorTap([this](std::string_view line) {
        trace_.event<events::error>().field("line", line);
        trace_.flush();  // what led up to an error is on disk even if the run dies next
    });
    return true;
}

Scene& World::resetScene(std::string name) {
    // The frame is still walking the old scene's components; game code asks for a load instead.
    if (inFrame_) throw std::logic_error("resetScene inside a frame: call loadScene, which runs at the frame's end");
    scene_.reset();  // the old scene ends completely before the new one exists
    return adoptScene(std::make_unique<Scene>(*this, std::move(name)));
}

Scene& World::adoptScene(std::unique_ptr<Scene> next) {
    scene_ = std::move(next);
    physicsAccumulator_ = 0;
    time_.time = 0;  // a scene's game time counts from its start
    releaseTimeHolds();
    input_.twoPlayers = false;  // the new scene says again whether two people play it
    return *scene_;
}

bool World::loadScene(int index) {
    if (!source_ || index < 0 || index >= source_->sceneCount()) {
        logError("scene load: build index " + std::to_string(index) + " is outside the build (" +
                 std::to_string(sceneCount()) + " scenes)");
        return false;
    }
    if (inFrame_) {
        pendingLoad_ = index;
        return true;
    }
    return loadNow(index);
}

bool World::loadNow(int index) {
    // A scene built ahead (beside the window's start-up) exists already: the old one ends as it is taken.
    std::unique_ptr<Scene> ahead = source_->takeBuiltAhead(index);
    Scene& next = ahead ? adoptScene(std::move(ahead)) : resetScene("Scene " + std::to_string(index));
    activeIndex_ = index;
    if (!source_->build(index, next)) {
        if (trace_.enabled()) trace_.event<events::scene_failed>().field("index", index);
        loadFailed_ = true;
        quitRequested = true;
        resetScene("Empty");
        return false;
    }
    if (trace_.enabled()) trace_.event<events::scene>().field("index", index).field("name", next.name());
    next.start();
    return true;
}

void World::requestReload() {
    if (trace_.enabled()) trace_.event<events::reload_requested>().field("index", activeIndex_);
    if (inFrame_)
        pendingReload_ = true;
    else
        reloadNow();
}

bool World::reloadNow() {
    const int index = activeIndex_;
    std::vector<std::string> errors;
    // The new scene is built beside the running one, which goes only once its replacement has loaded.
    auto next = std::make_unique<Scene>(*this, "Scene " + std::to_string(index));
    bool ok = false;
    if (!source_ || index < 0 || index >= source_->sceneCount())
        errors.push_back("reload: the running scene was not loaded from a scene file");
    else
        ok = source_->rebuild(index, *next, errors);
    if (!ok) {
        next.reset();
        if (source_) source_->finishRebuild(*this, false);
        if (errors.empty()) errors.push_back("reload: scene " + std::to_string(index) + " did not build");
        for (const std::string& line : errors) logError(line);
        if (trace_.enabled())
            trace_.event<events::reload_failed>()
                .field("index", index)
                .field("errors", static_cast<int>(errors.size()));
        reloadErrors_ = std::move(errors);
        return false;
    }
    scene_.reset();  // the old scene ends completely before the new one starts
    source_->finishRebuild(*this, true);
    scene_ = std::move(next);
    physicsAccumulator_ = 0;
    time_.time = 0;
    releaseTimeHolds();
    reloadErrors_.clear();
    if (trace_.enabled()) trace_.event<events::reloaded>().field("index", index).field("name", scene_->name());
    scene_->start();
    return true;
}

bool SceneSource::rebuild(int, Scene&, std::vector<std::string>& errors) {
    errors.push_back("reload: this scene source cannot read its scenes again");
    return false;
}

void SceneSource::finishRebuild(World&, bool) {}

void World::frame(float realDelta) {
    inFrame_ = true;
    time_.unscaledDelta = realDelta;
    time_.realTime += realDelta;
    float scaled = std::min(realDelta * time_.timeScale, kMaxFrameDelta);
    time_.delta = scaled;
    time_.time += scaled;
    ++time_.frameCount;
    Scene& s = *scene_;
    s.tasks().now = time_.time;

    // 1. Input.
    if (driver_) driver_->pollInput(*this);
    // 2. Components created since the last frame.
    s.runFirstFrameHooks();
    // 3. Physics steps that are due.
    time_.fixedDelta = physics_.fixedStep;
    physicsAccumulator_ += scaled;
    while (physicsAccumulator_ + 1e-7 >= time_.fixedDelta && time_.fixedDelta > 0) {
        physicsAccumulator_ -= time_.fixedDelta;
        time_.delta = time_.fixedDelta;
        s.runPhysicsStep(time_.fixedDelta);
    }
    time_.delta = scaled;
    // 4. First-frame hooks again, then frame ticks.
    s.runFrameTicks();
    // 5. Timed tasks.
    s.tasks().resumeDue(time_.time);
    // 6. Render.
    if (driver_) driver_->render(*this);
    // 7. End-of-frame waits.
    s.tasks().resumeEndOfFrame();
    // 8. Removals, then a requested scene load.
    s.processRemovals();
    inFrame_ = false;
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        loadNow(index);
    } else if (pendingReload_) {
        reloadNow();
    }
    pendingReload_ = false;
    input_.beginFrame();
}

TestWorld::TestWorld(float delta, std::uint64_t seed) : World(seed), frameDelta(delta) {
    previousSink_ = setErrorSink([this](std::string_view line) {
        errors_.emplace_back(line);
        std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(line.size()), line.data());
    });
}

TestWorld::~TestWorld() {
    resetScene();  // the scene's last lines (counted hook failures) still reach the captured log
    setErrorSink(std::move(previousSink_));
}

void TestWorld::step(int frames) {
    for (int i = 0; i < frames; ++i) frame(frameDelta);
}

}  // namespace host
