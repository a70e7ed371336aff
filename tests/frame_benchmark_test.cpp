// The frame benchmark in a window: the scene set up first, then only the frames timed, and a
// report that says the size they were drawn at and the machine they were drawn on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "temp_dir.h"
#include "window_test.h"

namespace {

TEST(DesktopWindow, FrameBenchmarkSetsTheSceneUpThenTimesTheFramesItDraws) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  TempDir dir;
  std::ofstream(dir.path() / "scene.jsonl") << "{\"do\":\"frames\",\"n\":5}\n"
                                            << "{\"do\":\"press\",\"control\":\"Nothing\"}\n";
  const ShellRun run = RunInWindow(
      std::string(GF_BINARY) + " --script scene.jsonl --bench-frames 4 --data-dir data 2>/dev/null",
      {.dir = dir.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  // Only the report reaches standard output: the set-up's answers are not printed.
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["frames"], 4);
  EXPECT_GT(report["median_ms"].get<double>(), 0);
  EXPECT_GE(report["p99_ms"].get<double>(), report["median_ms"].get<double>());
  EXPECT_NEAR(report["fps"].get<double>(), 1000 / report["median_ms"].get<double>(), 1e-6);
  EXPECT_GT(report["first_frame_ms"].get<double>(), 0);
  EXPECT_GT(report["whole_picture_ms"].get<double>(), report["first_frame_ms"].get<double>());
}

// A figure is read with the size it was drawn at and the machine it came from: a screen smaller
// than the window shrinks the window, and the report must say so rather than pass the smaller
// frames off as full-size ones.
TEST(DesktopWindow, FrameBenchmarkReportsTheSizeDrawnAndTheMachine) {
  if (!HaveXvfb()) GTEST_SKIP() << "needs xvfb-run for a screen of a chosen size";
  struct Case {
    const char* screen;
    bool shrunk;
  };
  for (const Case& c : {Case{"720x1280", false}, Case{"600x900", true}}) {
    SCOPED_TRACE(c.screen);
    TempDir dir;
    std::ofstream(dir.path() / "scene.jsonl") << "{\"do\":\"frames\",\"n\":2}\n";
    const ShellRun run = RunInWindow(
        std::string(GF_BINARY) + " --script scene.jsonl --bench-frames 2 --data-dir data 2>err",
        {.dir = dir.path(), .screen = std::string(c.screen) + "x24", .virtualScreen = true});
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    const std::string err = ReadFile(dir.path() / "err");
    const int width = report["width"].get<int>();
    const int height = report["height"].get<int>();
    if (c.shrunk) {
      EXPECT_LE(height, 900);
      EXPECT_LT(width, 720);
      EXPECT_NE(err.find("the frames were drawn at " + std::to_string(width) + "x" +
                         std::to_string(height) + ", not 720x1280"),
                std::string::npos)
          << err;
    } else {
      EXPECT_EQ(width, 720);
      EXPECT_EQ(height, 1280);
      EXPECT_EQ(err.find("drawn at"), std::string::npos) << err;
    }
    const std::string machine = report["machine"].get<std::string>();
    EXPECT_NE(machine.find(" cores ("), std::string::npos) << machine;
    EXPECT_NE(machine.find(", load "), std::string::npos) << machine;
  }
}

}  // namespace
