// Host core costs: one frame over 10,000 entities, spawning and destroying a 20-entity template, a Ref dereference.
#include <benchmark/benchmark.h>

#include "host/core/world.h"

namespace {

// Does the least a component can do in a frame, one increment, so the frame benchmark measures the
// cost of reaching components rather than their work.
class Trivial : public host::Component {
public:
    int ticks = 0;
    void onFrame() override { ++ticks; }
};

void FrameOver10000Entities(benchmark::State& state) {
    host::World world;
    host::Scene& scene = world.resetScene();
    for (int i = 0; i < 10000; ++i) scene.createEntity("e").addComponent<Trivial>();
    scene.start();
    // One frame outside the loop keeps first-frame work out of the timing.
    world.frame(1.0f / 60);
    for (auto _ : state) world.frame(1.0f / 60);
    // Lets the library report entities per second beside the time per frame.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FrameOver10000Entities)->Unit(benchmark::kMillisecond);

void SpawnAndDestroy20EntityTemplate(benchmark::State& state) {
    host::registry().add<Trivial>("Trivial");
    host::World world;
    host::Scene& scene = world.resetScene();
    scene.start();
    auto tmpl = std::make_shared<host::Template>();
    tmpl->root = std::make_unique<host::Entity>("root");
    tmpl->root->addComponent<Trivial>();
    // The root and these 19 children make the 20 entities.
    for (int i = 0; i < 19; ++i)
        host::Scene::adoptDetached(std::make_unique<host::Entity>("child"), *tmpl->root).addComponent<Trivial>();
    // Spawn, destroy and the closing frame are all timed here, so the figure is the cost of an
    // entity's whole life.
    for (auto _ : state) {
        host::Ref<host::Entity> e = scene.spawn(tmpl, {0, 0, 0}, host::Quat(1, 0, 0, 0));
        scene.destroy(e);
        world.frame(1.0f / 60);  // the removal takes effect at the end of a frame
    }
}
BENCHMARK(SpawnAndDestroy20EntityTemplate)->Unit(benchmark::kMicrosecond);

void RefDereference(benchmark::State& state) {
    host::World world;
    host::Scene& scene = world.resetScene();
    auto& c = scene.createEntity("e").addComponent<Trivial>();
    host::Ref<Trivial> ref(c);
    for (auto _ : state) {
        // Makes the compiler assume the reference may have changed, so the dereference below
        // cannot be moved out of the loop.
        benchmark::DoNotOptimize(ref);
        benchmark::DoNotOptimize(ref->ticks);
    }
}
BENCHMARK(RefDereference);

}  // namespace

BENCHMARK_MAIN();
