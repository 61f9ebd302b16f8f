// The renderer's CPU work for a frame of 5,000 objects in 50 materials:
// blending poses, culling, batching (headless), and the same plus the GL
// submission into a small window (skipped when no window can open).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

using namespace bp;

namespace {

// 5,000 shapes of 8 kinds in 50 materials, spread in front of the camera;
// every tenth one moves each step, as a level's moving decorations do.
struct Scene {
  explicit Scene(Engine& engine, bool cubesOnly = false) {
    World& world = engine.world();
    GameObject* camGo = world.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 5, -60});  // every shape in view
    camera = camGo->AddComponent<Camera>();
    const std::shared_ptr<Mesh> meshes[] = {Mesh::Cube(),   Mesh::Spike(),       Mesh::Sphere(),   Mesh::Cylinder(),
                                            Mesh::Ring(),   Mesh::Octahedron(),  Mesh::SpikeBall(), Mesh::Pyramid()};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 50; ++i)
      materials.push_back(Material::Create(i % 5 == 0 ? ShaderKind::Unlit : ShaderKind::Lit, HSVToRGB(i / 50.0f, 0.8f, 1)));
    for (int i = 0; i < 5000; ++i) {
      GameObject* go = world.CreateGameObject("Shape");
      go->transform()->SetPosition({float(i % 100) * 0.8f - 40, float((i / 100) % 10) * 1.2f, float(i / 1000) * 4 + 5});
      go->AddComponent<MeshRenderer>(cubesOnly ? Mesh::Cube() : meshes[i % 8], materials[(i * 7) % 50]);
      if (i % 10 == 0) movers.push_back(go->transform());
    }
  }
  void Step(float t) {
    for (Transform* m : movers) m->SetPosition(m->position() + Vector3{0, std::sin(t) * 0.01f, 0});
  }
  Camera* camera = nullptr;
  std::vector<Transform*> movers;
};

void BM_PrepareFrame5000Objects(benchmark::State& state) {
  Screen::SetSize(1920, 1080);
  Engine engine;
  Scene scene(engine);
  PoseInterpolator poses;
  FrameBuilder builder;
  FrameDrawList list;
  poses.Capture(engine.world());
  scene.Step(1);
  poses.Capture(engine.world());
  float alpha = 0;
  for (auto _ : state) {
    alpha = alpha > 0.9f ? 0.0f : alpha + 0.1f;
    poses.BeginFrame(alpha);
    CameraView view = FrameBuilder::ViewFor(*scene.camera, poses.WorldMatrix(scene.camera->transform()), 16.0f / 9.0f);
    builder.Build(view, &poses, list);
    benchmark::DoNotOptimize(list.opaque.data());
  }
  state.counters["drawn"] = list.drawnCount;
  state.counters["batches"] = static_cast<double>(list.opaque.size());
}
BENCHMARK(BM_PrepareFrame5000Objects)->Unit(benchmark::kMicrosecond);

void BM_RecordPosesAfterAFixedStep5000Objects(benchmark::State& state) {
  Engine engine;
  Scene scene(engine);
  PoseInterpolator poses;
  float t = 0;
  for (auto _ : state) {
    scene.Step(t += 0.02f);
    poses.Capture(engine.world());
  }
}
BENCHMARK(BM_RecordPosesAfterAFixedStep5000Objects)->Unit(benchmark::kMicrosecond);

// A hidden window without v-sync for a drawing benchmark; null (the
// benchmark skipped with the reason) when none opens.
std::unique_ptr<Window> HiddenWindow(benchmark::State& state, int width, int height) {
  std::string error;
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.vsync = false;
  o.hidden = true;
  std::unique_ptr<Window> window = Window::Open(o, &error);
  if (!window) state.SkipWithError(("no window: " + error).c_str());
  return window;
}

// range(0) = 1: every shape a cube (24 vertices), which shows how much of the
// figure is the software rasteriser shading vertices rather than our code.
void BM_PrepareAndSubmitFrame5000Objects(benchmark::State& state) {
  // A small surface keeps the software rasteriser out of the figure.
  std::unique_ptr<Window> window = HiddenWindow(state, 64, 36);
  if (!window) return;
  Engine engine(EngineConfig{.headless = false});
  Scene scene(engine, state.range(0) == 1);
  RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>(*window));
  render.OnFixedStep(0.02f);
  scene.Step(1);
  render.OnFixedStep(0.02f);
  render.DrawFrame(0.5f);  // first frame uploads the meshes
  double ours = 0;
  for (auto _ : state) {
    render.DrawFrame(0.5f);
    ours += render.frameSecondsLastFrame() - render.drawCallSecondsLastFrame();
  }
  // Our side of the frame: everything but the time the driver spends inside draw calls.
  state.counters["cpu_us_without_draw_calls"] =
      benchmark::Counter(ours * 1e6 / static_cast<double>(state.iterations()));
  state.counters["drawCalls"] = render.drawCallsLastFrame();
  state.counters["drawn"] = render.objectsDrawnLastFrame();
  render.DetachWindow();
}
BENCHMARK(BM_PrepareAndSubmitFrame5000Objects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole frame at 1280x720 as a level shows it: lit shapes in fog under a
// starry sky, drawn and presented, so the software rasteriser's pixel work
// (shading, depth tests, the sky) is in the figure. Frames per second is the
// number to compare.
void BM_DrawAndPresentFrame1280x720(benchmark::State& state) {
  std::unique_ptr<Window> window = HiddenWindow(state, 1280, 720);
  if (!window) return;
  Screen::SetSize(window->drawableWidth(), window->drawableHeight());
  Engine engine(EngineConfig{.headless = false});
  Scene scene(engine);
  scene.camera->clearFlags = CameraClearFlags::Skybox;
  RenderSettings::Reset();
  RenderSettings::skybox = Material::Create(ShaderKind::Sky);
  RenderSettings::starLayer = Material::Create(ShaderKind::Stars);
  RenderSettings::fog = true;
  RenderSettings::fogDensity = 0.008f;
  RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>(*window));
  render.OnFixedStep(0.02f);
  render.DrawFrame(0.5f);  // first frame uploads the meshes and builds the shaders
  window->Swap();
  // Presented as the game does: a window that presents late shows each frame
  // inside the next DrawFrame, after its draw lists.
  for (auto _ : state) {
    render.DrawFrame(0.5f);
    if (!window->presentsLate()) window->Swap();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = render.drawCallsLastFrame();
  render.DetachWindow();
  RenderSettings::Reset();
}
BENCHMARK(BM_DrawAndPresentFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
