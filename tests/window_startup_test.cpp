// The program's own runs in a window: what it says without a display or a sound device, the
// driver's programs it keeps for the next start, and the last game it keeps for a bug report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/DriverCache.h"
#include "temp_dir.h"
#include "window_test.h"

namespace {

// A player in a window reads only warnings: that the game plays silently must be one.
TEST(DesktopWindow, WithoutASoundDeviceThePlayerIsWarnedItPlaysSilently) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  TempDir dir;
  const ShellRun run = RunInWindow(std::string(GF_BINARY) + " --frames 3 --data-dir data 2>&1",
                                   {.dir = dir.path(), .env = "SDL_AUDIODRIVER=no-such-driver "});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("[warning] sound: no audio device"), std::string::npos) << run.out;
}

// How many of a start's programs were linked from the driver cache and how many built, as its
// start-up trace tells once the first frame is shown and the remaining ones are made.
struct ProgramsMade {
  int fromCache = -1, built = -1;
};

ProgramsMade ProgramsMadeIn(const std::string& trace) {
  const std::string mark = "the remaining programs made; in all ";
  const size_t at = trace.find(mark);
  ProgramsMade made;
  if (at != std::string::npos)
    std::sscanf(trace.c_str() + at + mark.size(), "%d from the cache, %d built", &made.fromCache,
                &made.built);
  return made;
}

// A game played in the window is kept as the last game, ready for a bug report: after the window
// closes (here by an interrupt, as a desktop's close does) `--replay last-game.jsonl` finds it in
// the data directory and plays it back; the run's log names the version first.
TEST(DesktopWindow, TheGamePlayedInTheWindowIsKeptAsTheLastGameAndReplays) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  TempDir dir;
  const std::string data = (dir.path() / "data").string();
  const ShellRun played = RunInWindow(std::string("timeout --preserve-status -s INT 4 ") +
                                      GF_BINARY + " --seed 5 --data-dir " + data + " 2>&1");
  ASSERT_EQ(played.status, 0) << played.out;
  const std::string recording = ReadFile(dir.path() / "data" / "last-game.jsonl");
  ASSERT_NE(recording.find("\"end\":true"), std::string::npos) << recording.substr(0, 400);
  EXPECT_EQ(recording.find("\"log\":true"), std::string::npos) << "nobody read the log";
  const ShellRun replayed =
      ShellOnce("cd '" + dir.path().string() + "' && " + GF_BINARY +
                " --headless --replay last-game.jsonl --data-dir " + data + " 2>&1");
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_NE(replayed.out.find("ran as recorded"), std::string::npos) << replayed.out;
  const std::string log = ReadFile(dir.path() / "data" / "glimmerfort.log");
  EXPECT_NE(log.find("] glimmerfort "), std::string::npos) << log;
}

// The compiled shaders (the scene's, the interface's, every solid's) and the painted backdrop are
// kept in the data directory: a later start links every program from there and draws the same
// frame; a damaged cache, or one whose programs the driver refuses, is passed over (the damage
// reported), everything built anew and kept again.
TEST(DesktopWindow, WhatTheDriverMadeIsKeptDrawsTheSameFrameAndADamagedCacheIsMadeAnew) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  TempDir dir;
  auto run = [&](const std::string& data, const std::string& shot) {
    return RunInWindow(std::string(GF_BINARY) + " --seed 3 --frames 6 --screenshot " + shot +
                           " --data-dir " + data + " 2>&1",
                       {.dir = dir.path(), .env = "GLIMMERFORT_STARTUP_TRACE=1 "});
  };
  const auto cache = [&](const std::string& data) {
    return dir.path() / data / "driver-cache.bin";
  };
  // Each start on a data directory of its own holding the given cache, so that only it differs.
  auto startWith = [&](const std::string& data, const std::string& bytes) {
    std::filesystem::create_directories(dir.path() / data);
    std::ofstream(cache(data), std::ios::binary) << bytes;
    return run(data, data + ".png");
  };
  const auto picture = [&](const std::string& data) {
    return Image::Load(dir.path() / (data + ".png")).rgb;
  };
  const ShellRun cold = run("cold", "cold.png");
  ASSERT_EQ(cold.status, 0) << cold.out;
  ASSERT_TRUE(std::filesystem::exists(cache("cold")));
  const ProgramsMade built = ProgramsMadeIn(cold.out);
  EXPECT_EQ(built.fromCache, 0) << cold.out;
  ASSERT_GT(built.built, 0) << cold.out;
  const std::string kept = ReadFile(cache("cold"));

  const ShellRun warm = startWith("warm", kept);
  ASSERT_EQ(warm.status, 0) << warm.out;
  EXPECT_EQ(warm.out.find("cache file"), std::string::npos) << warm.out;
  const ProgramsMade linked = ProgramsMadeIn(warm.out);
  EXPECT_EQ(linked.fromCache, built.built) << "every program from the cache\n" << warm.out;
  EXPECT_EQ(linked.built, 0) << warm.out;
  EXPECT_EQ(picture("warm"), picture("cold"));

  std::string bytes = kept;
  bytes.replace(bytes.size() / 2, 8, "damaged!");
  const ShellRun damaged = startWith("damaged", bytes);
  ASSERT_EQ(damaged.status, 0) << damaged.out;
  EXPECT_NE(damaged.out.find("the cache file"), std::string::npos) << damaged.out;
  EXPECT_NE(damaged.out.find("is damaged"), std::string::npos) << damaged.out;
  EXPECT_EQ(ProgramsMadeIn(damaged.out).built, built.built) << damaged.out;
  EXPECT_EQ(picture("damaged"), picture("cold"));
  bool stillDamaged = true;
  gf::desktop::ParseDriverCache(ReadFile(cache("damaged")), "", &stillDamaged);
  EXPECT_FALSE(stillDamaged) << "made anew";

  // A whole file whose programs the driver no longer takes (as after an update of its own): each
  // program is built from its sources and its new binary kept, so the next start links them all.
  const size_t driverAt = std::string_view("glimmerfort driver cache 2\n").size();
  uint32_t driverSize = 0;
  std::memcpy(&driverSize, kept.data() + driverAt, sizeof driverSize);
  const std::string driver = kept.substr(driverAt + sizeof driverSize, driverSize);
  bool unreadable = true;
  auto entries = gf::desktop::ParseDriverCache(kept, driver, &unreadable);
  ASSERT_TRUE(entries) << "the file's driver read back";
  std::vector<std::string> refused;
  refused.reserve(entries->size());
  for (auto& [key, entry] : *entries) {
    if (entry.format == 0x881A) continue;  // the painted backdrop (GL_RGBA16F) stays
    refused.push_back(std::string(entry.bytes.size(), '\x5a'));
    entry.bytes = refused.back();
  }
  ASSERT_EQ(static_cast<int>(refused.size()), built.built);
  const ShellRun stale = startWith("stale", gf::desktop::SerializeDriverCache(driver, *entries));
  ASSERT_EQ(stale.status, 0) << stale.out;
  EXPECT_EQ(ProgramsMadeIn(stale.out).built, built.built) << stale.out;
  EXPECT_EQ(picture("stale"), picture("cold"));
  const ShellRun again = startWith("again", ReadFile(cache("stale")));
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(ProgramsMadeIn(again.out).built, 0) << "the rebuilt programs were kept\n" << again.out;
}

TEST(DesktopWindow, WithoutADisplayItSaysWhatToRunInstead) {
  TempDir dir;
  const ShellRun run = ShellOnce("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GF_BINARY) +
                                 " --data-dir '" + dir.path().string() + "' 2>&1");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("xvfb-run -a -s \"-screen 0 720x1280x24\" glimmerfort"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("--headless --bot"), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one line";
}

// A DISPLAY that names no running X server is no display either: the game must not go on
// without a window (SDL would fall back to drawing off screen) and report a scripted run done.
TEST(DesktopWindow, ADisplayNamingNoServerIsNoDisplay) {
  // Held for the run: no window test starts a server on it meanwhile.
  const DisplayClaim free;
  ASSERT_GE(free.number(), 0);
  TempDir dir;
  const ShellRun run =
      ShellOnce("cd '" + dir.path().string() +
                "' && env -u WAYLAND_DISPLAY DISPLAY=:" + std::to_string(free.number()) + " " +
                kQuietEnv + GF_BINARY + " --frames 3 --screenshot shot.png --data-dir data 2>&1");
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  EXPECT_NE(run.out.find("xvfb-run"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
}

}  // namespace
