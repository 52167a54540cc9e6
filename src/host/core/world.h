// World: the running game. Owns the active scene, time, the random generator, input and settings, and runs
// the frame in its fixed order:
//   1 poll input  2 first-frame hooks  3 due physics steps (physics ticks, step, events)
//   4 first-frame hooks, frame ticks  5 timed tasks  6 render  7 end-of-frame waits  8 removals, scene load
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/input.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/settings.h"
#include "host/core/time.h"
#include "host/core/trace.h"

namespace host {

/// Where scenes come from: the build list of the content folder (or a test's own scenes).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int sceneCount() const = 0;
    /// Builds scene `index` into the empty scene; false (with the errors logged) when it cannot be loaded.
    virtual bool build(int index, Scene& scene) = 0;
    /// Reads ahead what building scene `index` will read (its files, parsed), touching no world: it may run on
    /// another thread while nothing else uses the source. Errors wait for the build. By default nothing.
    virtual void prefetch(int /*index*/) {}
    /// Builds scene `index` ahead into a scene of `world`'s own that is not yet the world's (nothing started),
    /// reading nothing of the world and touching nothing else of it: it may run on another thread while nothing
    /// else uses the source or makes scenes. The next load of `index` takes that scene; its errors are logged and
    /// its settings applied then, as a build's are. By default only prefetch.
    virtual void buildAhead(World& /*world*/, int index) { prefetch(index); }
    /// The scene buildAhead made of `index`, handed over once; the next build() of `index` then finishes it
    /// (logs its errors, applies its settings) and says whether it loaded. Null when there is none (one built
    /// for another index is dropped).
    virtual std::unique_ptr<Scene> takeBuiltAhead(int /*index*/) { return nullptr; }
    /// Drops a scene built ahead that no load took (before its world goes).
    virtual void dropBuiltAhead() {}
    /// Builds scene `index` afresh from the files as they are now into `scene` (empty, not started), without
    /// dropping what earlier builds read, so the running scene stays whole; false with every error line appended
    /// to `errors`. A source that cannot read its files again says so in one line.
    virtual bool rebuild(int index, Scene& scene, std::vector<std::string>& errors);
    /// Ends a rebuild once its scene has gone (`keep` false) or the old scene has (`keep` true): keeping adopts
    /// what the rebuild read (templates, assets, physics settings, applied to `world`).
    virtual void finishRebuild(World& world, bool keep);
};

/// The window side of the frame: input polling (step 1) and drawing (step 6). Headless runs have none.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    virtual void pollInput(World& world) = 0;
    virtual void render(World& world) = 0;
};

/// World-wide physics settings, read from the content's physics file.
struct PhysicsConfig {
    float fixedStep = 0.02f;
    /// Row per layer: bit b of row a set when layers a and b interact. All layers interact by default.
    std::uint32_t layerMask[32];
    PhysicsConfig() {
        for (auto& m : layerMask) m = 0xffffffffu;
    }
    bool interacts(int a, int b) const { return (layerMask[a & 31] >> (b & 31)) & 1u; }
};

/// Who has stopped game time: the window's pause, or a game screen that waits for the player (the settings).
enum class TimeHold : unsigned { Pause = 1u << 0, Screen = 1u << 1 };

class World {
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    /// Stops game time for `who` (time scale 0) or lets go of it. Time runs again, at the scale it had before the
    /// first hold, only once every holder has let go; a scene load or reload lets go of every hold, so a level
    /// never starts frozen by a screen of the scene before.
    void holdTime(TimeHold who, bool held);
    bool timeHeld(TimeHold who) const { return (timeHolds_ & static_cast<unsigned>(who)) != 0; }
    Random& random() { return random_; }
    /// The seed the world was made with (`--seed`), for generators of their own that must not draw from random().
    std::uint64_t seed() const { return seed_; }
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    void setSettings(Settings settings);
    /// The run's event trace (`--trace`); closed unless opened. Error lines go into it while it is open.
    Trace& trace() { return trace_; }
    /// Opens the trace file; false with the reason in `error`. Error lines of the process go into the last trace
    /// opened until its world ends.
    bool openTrace(const std::string& path, std::string& error);
    /// Closes the trace file (error lines go only to the log from then on); false when any write or the close
    /// failed (the reason is in `trace().writeError()`, and was logged).
    bool closeTrace();
    PhysicsConfig& physics() { return physics_; }

    /// The active scene (an empty one before any load).
    Scene& scene() { return *scene_; }
    /// Replaces the active scene at once with an empty one, ending the old one completely, and starts the scene's
    /// game time at 0. Throws std::logic_error inside a frame (game code calls loadScene).
    Scene& resetScene(std::string name = "Scene");

    // Scenes of the build.
    void setSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
    int sceneCount() const { return source_ ? source_->sceneCount() : 0; }
    int activeSceneIndex() const { return activeIndex_; }
    /// Asks for build scene `index`; inside a frame the load runs at the end of it, otherwise at once.
    /// False when the index is out of range or the scene failed to build (then `loadFailed()` is set).
    bool loadScene(int index);
    bool loadFailed() const { return loadFailed_; }

    /// Asks to read the active scene and everything it uses from disk again and restart it (F5); inside a frame
    /// at the end of it, otherwise at once. A scene with errors leaves the running one as it is and keeps the
    /// error lines in `reloadErrors()` (each also logged); a later good reload clears them.
    void requestReload();
    /// The error lines of the last reload that failed, until dismissed or a reload succeeds.
    const std::vector<std::string>& reloadErrors() const { return reloadErrors_; }
    void dismissReloadErrors() { reloadErrors_.clear(); }

    void setFrameDriver(FrameDriver* driver) { driver_ = driver; }

    /// Runs one frame with `realDelta` seconds since the last one.
    void frame(float realDelta);
    bool inFrame() const { return inFrame_; }

    /// Set by whoever wants the main loop to end (the window's close button, a test).
    bool quitRequested = false;
    /// Whether the game may offer to end the program: a desktop program can, a browser's page cannot close
    /// itself (the program sets it from its platform).
    bool canQuit = true;

private:
    bool loadNow(int index);
    /// Makes `next` the active scene, ending the old one, and starts its game time at 0.
    Scene& adoptScene(std::unique_ptr<Scene> next);
    bool reloadNow();
    void observeSettings();
    void releaseTimeHolds();

    std::uint64_t seed_;
    Time time_;
    unsigned timeHolds_ = 0;         // TimeHold bits
    float timeScaleBeforeHold_ = 1;  // given back when the last hold goes
    Trace trace_{time_};
    Random random_;
    InputState input_;
    Settings settings_;
    PhysicsConfig physics_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneSource> source_;
    FrameDriver* driver_ = nullptr;  // owned by the app, outlives the frames it drives
    int activeIndex_ = -1;
    std::optional<int> pendingLoad_;
    bool pendingReload_ = false;
    std::vector<std::string> reloadErrors_;
    bool loadFailed_ = false;
    bool inFrame_ = false;
    double physicsAccumulator_ = 0;
};

/// A headless world for tests and benchmarks: frames at a fixed delta, log lines captured.
class TestWorld : public World {
public:
    explicit TestWorld(float frameDelta = 1.0f / 60.0f, std::uint64_t seed = 1);
    ~TestWorld();
    /// Runs n frames at the fixed delta.
    void step(int frames = 1);
    /// Every error line logged since construction (or the last clearLog()).
    const std::vector<std::string>& errors() const { return errors_; }
    void clearLog() { errors_.clear(); }
    float frameDelta;

private:
    std::vector<std::string> errors_;
    LogSink previousSink_;
};

}  // namespace host
