// A game set up on the real scene with nothing in play: the tests put on the field what they
// look at, and run frames of 1/60 s (five physics steps every six frames).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "look/GameLook.h"
#include "platform/audio.h"
#include "platform/desktop/LookTypes.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "scene/GameScene.h"
#include "shooting/BallPoolManager.h"
#include "skills/SkillManager.h"
#include "stage/CubeProducer.h"
#include "test_game.h"

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::Log::SetCapture(true);
    gf::Log::SetEchoEnabled(false);
    gf::Log::TakeCaptured();  // what earlier tests logged is not this one's
    engine_ = std::make_unique<gf::Engine>();
    engine_->persistentDataPath = dir_.path();
    BuildGameScene(engine_->scene());
    engine_->StartScene();
    gm().ResetGame();
    // Production and the volley are started by the reset; the tests place what they need.
    producer().CubeProduceStop();
    producer().DestroyAll();
    gm().isAlreadyCubeProduce = false;
    gm().ballPoolManager->ShootBallStop();
    gf::Rng().Seed(7);
    scene().audio().TakeStarted();
    TakeLog();
  }
  void TearDown() override {
    gf::Log::SetEchoEnabled(true);
    gf::Log::SetCapture(false);
  }

  gf::Scene& scene() { return engine_->scene(); }
  GameManager& gm() { return GameManager::Instance(); }
  SkillManager& skills() { return SkillManager::Instance(); }
  CubeProducer& producer() { return CubeProducer::Instance(); }
  GameData& data() { return DataManager::Instance().gameData(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60);
  }
  void Advance(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60 - 1e-9))); }
  // Runs frames until exactly `steps` more physics steps have run.
  void Steps(uint64_t steps) {
    const uint64_t until = scene().clock().physicsStepCount + steps;
    while (scene().clock().physicsStepCount < until) engine_->RunFrame(0.02);
  }

  std::vector<gf::GameObject*> Tagged(const char* tag) { return scene().FindAllWithTag(tag); }
  int Count(const char* tag) { return static_cast<int>(Tagged(tag).size()); }
  gf::GameObject* SpawnCube(const gf::Template& t, glm::vec3 at) {
    return scene().pool().Spawn(t, at, producer().CubeCotroller).get();
  }
  const gf::Template& OrdinaryCube() { return producer().stageCubes[0].stageCubeSeries[0]; }
  int ActiveNamed(const std::string& name) {
    int n = 0;
    scene().ForEachObject([&](gf::GameObject& o) {
      if (o.name == name && o.activeInHierarchy()) ++n;
    });
    return n;
  }
  // A stand-in for what touches a cube: an inactive object of that tag.
  gf::GameObject& Toucher(const std::string& tag) {
    gf::GameObject* o = scene().CreateObject(tag + "Toucher", nullptr, /*active=*/false);
    o->tag = tag;
    return *o;
  }

  void TakeLog() {
    for (gf::LogLine& line : gf::Log::TakeCaptured()) log_.push_back(std::move(line));
  }
  int CountLog(const std::string& text) {
    TakeLog();
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [&](const gf::LogLine& l) { return l.text == text; }));
  }
  int CountSounds(const std::string& clip) {
    for (const gf::StartedSound& s : scene().audio().TakeStarted()) sounds_.push_back(s.clip);
    return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), clip));
  }

  TempDir dir_;
  std::unique_ptr<gf::Engine> engine_;
  std::vector<gf::LogLine> log_;
  std::vector<std::string> sounds_;
};

// The same field as the front end sees it: what it gathers from the scene to draw a frame.
class FieldLookTest : public FieldTest {
 protected:
  gf::desktop::FrameView Gather() {
    gf::desktop::FrameView view;
    look_.Gather(scene(), 1.0 / 60, &view);
    return view;
  }

  gf::desktop::SceneLook look_{GameLook()};
};
