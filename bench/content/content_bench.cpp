// Content costs: loading and instantiating a generated 2,000-entity scene (200 instances of a 10-entity template,
// with overrides and references), and spawning a 30-entity template.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/content/content.h"
#include "host/core/log.h"
#include "support/content_probe.h"

namespace {

namespace fs = std::filesystem;

/// A throwaway content folder with one template of `size` entities (a root and its children).
fs::path makeContent(int templateSize) {
    // The process id keeps two running copies of the program apart, and the size keeps this
    // program's two folders apart, so neither benchmark removes the other's files.
    fs::path dir = fs::temp_directory_path() /
                   ("wallclash-bench-" + std::to_string(::getpid()) + "-" + std::to_string(templateSize));
    fs::create_directories(dir / "templates");
    std::ofstream t(dir / "templates" / "block.yaml");
    t << "name: Block\ncomponents: { Probe: { Label: root, Target: ., Speed: 1 } }\nchildren:\n";
    // Counting starts at 1 because the root is itself an entity: a size of 10 gives the root and
    // Piece 1 to Piece 9. The scene below overrides Piece 3, so its template needs a size of at
    // least 4.
    for (int i = 1; i < templateSize; ++i)
        t << "  - { name: Piece " << i << ", position: [" << i
          << ", 0, 0], components: { Probe: { Target: ., Path: [Piece " << i << ", .] } } }\n";
    // The stream closes as the function returns, so the file is fully written before the caller
    // loads it.
    return dir;
}

// Builds the scene as text, so that parsing is part of the measured load. Instance names repeat
// from group to group, but group names are unique, and those are what each instance's Target
// refers to.
std::string generatedScene(int groups, int perGroup) {
    std::string s = "mainCamera: Camera\nentities:\n  - name: Camera\n";
    for (int g = 0; g < groups; ++g) {
        s += "  - name: Group " + std::to_string(g) + "\n    children:\n";
        for (int i = 0; i < perGroup; ++i)
            s += "      - { template: templates/block, name: B" + std::to_string(i) + ", position: [" +
                 std::to_string(i) + ", 0, 0], components: { Probe: { Target: Group " + std::to_string(g) +
                 " } }, overrides: { Piece 3: { active: false } } }\n";
    }
    return s;
}

void LoadAndInstantiate2000EntityScene(benchmark::State& state) {
    content_test::registerTestContent();
    fs::path dir = makeContent(10);
    const std::string text = generatedScene(10, 20);  // 10 groups x 20 instances x 10 entities, plus 11
    host::World world;
    host::content::Library library(dir.string());
    for (auto _ : state) {
        // The reset sits inside the timed loop, so clearing the previous pass's scene counts
        // towards the result.
        host::Scene& scene = world.resetScene();
        host::content::Errors errors;
        if (!host::content::loadSceneText(text, "bench.yaml", scene, errors, library)) {
            // SkipWithError does not leave the loop by itself, hence the break. Calling front()
            // relies on a failed load having reported at least one error.
            state.SkipWithError(host::content::errorLines(errors).front().c_str());
            break;
        }
        scene.start();
        benchmark::DoNotOptimize(scene.entityCount());
    }
    state.counters["entities"] = static_cast<double>(world.scene().entityCount());
    // The library is declared after the world and so is destroyed before it; this clears the
    // loaded scene while the library still exists.
    world.resetScene();
    fs::remove_all(dir);
}
BENCHMARK(LoadAndInstantiate2000EntityScene)->Unit(benchmark::kMillisecond);

void Spawn30EntityTemplate(benchmark::State& state) {
    content_test::registerTestContent();
    fs::path dir = makeContent(30);
    host::content::Library library(dir.string());
    host::content::Errors errors;
    auto tmpl = library.loadTemplate("templates/block", {"bench", {}, "Entity.template"}, errors, true);
    if (!tmpl) {
        state.SkipWithError("template did not load");
        return;
    }
    host::World world;
    host::Scene& scene = world.resetScene();
    scene.start();
    // Only the spawn is timed. The destroy and the frame that completes it run with the clock
    // paused, and they keep the scene from growing by 30 entities a pass.
    for (auto _ : state) {
        host::Ref<host::Entity> e = scene.spawn(tmpl, {0, 0, 0}, host::Quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(e.get());
        state.PauseTiming();
        scene.destroy(e);
        world.frame(1.0f / 60);  // the removal takes effect at the end of a frame
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(Spawn30EntityTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
