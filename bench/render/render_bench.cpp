// Rendering cost of a crowded scene: 2,000 cubes and 200 swinging 12-bone figures at 540 x 960.
// BM_DrawList measures batching alone (no GL); BM_RenderFrame draws through GL (run under xvfb-run -a).
// Counters: draw calls per frame, instances drawn, and frames per second.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>

#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/draw_list.h"
#include "host/render/gl_renderer.h"
#include "host/render/light.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"

using namespace host;

namespace {

/// Swings its entity's local rotation like a walking limb: 12 of them per figure stand in for keyframed bones.
class Swing : public Component {
public:
    float phase = 0;
    void onFrame() override {
        phase += delta() * 4;
        entity().setLocalRotation(eulerDegrees(30 * std::sin(phase), 0, 10 * std::cos(phase)));
    }
};

void buildScene(World& world) {
    Scene& scene = world.resetScene("Crowd");
    Entity& cam = scene.createEntity("Main Camera");
    cam.setPosition({0, 25, -60});
    cam.setRotation(eulerDegrees(20, 0, 0));
    cam.addComponent<Camera>().fieldOfView = 50;
    scene.setMainCamera(cam);
    scene.createEntity("Sun").addComponent<Light>();
    std::vector<MaterialRef> mats;
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_shared<Material>();
        m->setColor({0.2f + 0.2f * i, 0.5f, 1 - 0.2f * i, 1});
        mats.push_back(m);
    }
    auto cube = Mesh::builtin("mesh/cube"), capsule = Mesh::builtin("mesh/capsule");
    for (int i = 0; i < 2000; ++i) {
        Entity& e = scene.createEntity("Cell");
        e.setPosition({static_cast<float>(i % 50) - 25, static_cast<float>(i / 50) * 0.5f, 10});
        e.setLocalScale({0.9f, 0.45f, 0.2f});
        e.addComponent<MeshFilter>().mesh = cube;
        e.addComponent<MeshRenderer>().setMaterial(mats[static_cast<std::size_t>(i % 4)]);
    }
    for (int f = 0; f < 200; ++f) {
        Entity& root = scene.createEntity("Stickman");
        root.setPosition({static_cast<float>(f % 20) * 2 - 20, 0, -10 + static_cast<float>(f / 20) * 2});
        Entity* parent = &root;
        for (int b = 0; b < 12; ++b) {
            // Three chains of four bones: enough depth to make world matrices cost what a skeleton costs.
            Entity& bone = scene.createEntity("Bone", b % 4 == 0 ? &root : parent);
            bone.setLocalPosition({0, 0.4f, 0});
            bone.setLocalScale({0.3f, 0.2f, 0.3f});
            bone.addComponent<MeshFilter>().mesh = capsule;
            bone.addComponent<MeshRenderer>().setMaterial(mats[static_cast<std::size_t>(f % 2)]);
            bone.addComponent<Swing>().phase = static_cast<float>(b);
            parent = &bone;
        }
    }
    scene.start();
}

void BM_DrawList(benchmark::State& state) {
    TestWorld world;
    buildScene(world);
    world.step();
    render::DrawList list;
    Camera& cam = *render::findCamera(world.scene());
    for (auto _ : state) {
        world.step();
        render::buildDrawList(world.scene(), cam, 540.f / 960.f, list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["draw_calls"] = list.drawCalls();
    state.counters["instances"] = list.instanceCount();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMillisecond);

void BM_RenderFrame(benchmark::State& state) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!gl) {
        state.SkipWithError("no OpenGL 3.3 core context");
        if (win) SDL_DestroyWindow(win);
        SDL_Quit();
        return;
    }
    SDL_GL_SetSwapInterval(0);
    {
        render::GlRenderer renderer;
        TestWorld world;
        buildScene(world);
        world.step();
        for (auto _ : state) {
            world.step();
            renderer.render(world.scene(), 540, 960);
            glFinish();
            SDL_GL_SwapWindow(win);
        }
        state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
        state.counters["instances"] = renderer.lastFrame().instances;
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(win);
    SDL_Quit();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
