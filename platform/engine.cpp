/*
 * Runs the scene's frames. The clock turns real time into some number of fixed steps, possibly
 * none, and each steps physics and delivers its contacts before waiting tasks resume; then comes
 * one update for the whole frame. Destroyed objects are flushed after that, and input is closed
 * last.
 */
#include "platform/engine.h"

#include <cassert>

#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/input.h"
#include "platform/journal.h"

namespace gf {

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine() : scene_(std::make_unique<Scene>()) {
  scene_->MakeCurrent();
  g_engine = this;
}

Engine::~Engine() {
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Current() {
  assert(g_engine && "no engine is running");
  return *g_engine;
}

void Engine::StartScene() {
  scene_->FinishLoading();
  scene_->RunPendingStarts();
}

void Engine::RunFrame(double realSeconds) {
  JournalFrame(realSeconds);
  Scene& scene = *scene_;
  Clock& clock = scene.clock();
  const int steps = clock.BeginFrame(realSeconds);
  scene.audio().Advance(static_cast<float>(realSeconds));
  const float frameDelta = clock.deltaTime;

  for (int i = 0; i < steps; ++i) {
    scene.RunPendingStarts();
    clock.deltaTime = Clock::kFixedStep;
    scene.CallFixedUpdate();
    scene.physics().Step(Clock::kFixedStep);
    ++clock.physicsStepCount;
    scene.physics().DeliverContacts();
    scene.tasks().ResumePhysicsWaits();
  }
  // Updates must see the whole frame's time, not the fixed step left by the loop.
  clock.deltaTime = frameDelta;

  scene.RunPendingStarts();
  scene.CallUpdate();
  scene.RunDelayedCalls();
  scene.tasks().ResumeFrameWaits();
  scene.FlushDestroyed();
  scene.input().EndFrame();
}

void Engine::SendApplicationPause(bool paused) {
  scene_->SendApplicationPause(paused);
}

void Engine::Quit() {
  // Has its own flag because RequestQuit sets quitRequested_ without telling the scene.
  if (quitSent_) return;
  JournalApp("quit");
  quitSent_ = true;
  quitRequested_ = true;
  scene_->SendApplicationQuit();
}

}  // namespace gf
