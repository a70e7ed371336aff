// What the window tests share: runs in a window (a virtual display where there is no real one)
// and the pictures those runs save.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/desktop/Desktop.h"
#include "shell_run.h"

// Runs a shell command, keeping its standard output. Virtual displays started side by side by
// parallel tests can collide on a display number: the second server fails to start, or its
// client finds the first one's server and is refused by it. Such a run is tried again.
inline bool DisplaysCollided(const std::string& out) {
  return out.find("Xvfb failed to start") != std::string::npos ||
         out.find("Authorization required") != std::string::npos;
}

inline ShellRun Shell(const std::string& command) {
  ShellRun run;
  for (int attempt = 0; attempt < 5; ++attempt) {
    run = ShellOnce(command);
    if (!DisplaysCollided(run.out)) break;
  }
  return run;
}

inline bool HaveDisplay() {
  return gf::desktop::DisplayAvailable(nullptr);
}
inline bool HaveXvfb() {
  return Shell("command -v xvfb-run >/dev/null 2>&1").status == 0;
}

// Software GL and no sound card: the same on a developer's machine and in CI. The GL driver and
// the X and D-Bus libraries keep allocations until the process ends, which the sanitizer build's
// leak checker would report as ours; the headless tests check the game for leaks.
inline const char* const kQuietEnv =
    "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";
inline const char* const kChildFlag = "GF_WINDOW_TEST_CHILD";
inline const char* const kXvfb = "xvfb-run -a -s \"-screen 0 720x1280x24\" ";

// A window test opens its window in a child run of this test binary (in a virtual display when
// there is no real one), so the window's libraries live and die with that child. Returns true in
// the child, where the test goes on.
inline bool InWindowChild() {
  if (std::getenv(kChildFlag)) return true;
  if (!HaveDisplay() && !HaveXvfb()) {
    ADD_FAILURE() << "no display and no xvfb-run: install xvfb (scripts/deps.sh does)";
    return false;
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  const ShellRun run =
      Shell(std::string(kQuietEnv) + kChildFlag + "=1 " + (HaveDisplay() ? "" : kXvfb) + "/proc/" +
            std::to_string(getpid()) + "/exe --gtest_filter=" + filter + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  return false;
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  static Image Load(const std::filesystem::path& file) {
    Image image;
    int channels = 0;
    unsigned char* data =
        stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 3);
    if (data) image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
    return image;
  }
  // Mean colour of a box around (x, y) from the top left, in 0..255.
  glm::vec3 Mean(int x, int y, int half) const {
    glm::vec3 sum(0);
    int n = 0;
    for (int yy = std::max(0, y - half); yy < std::min(height, y + half); ++yy)
      for (int xx = std::max(0, x - half); xx < std::min(width, x + half); ++xx) {
        const unsigned char* p = &rgb[(static_cast<size_t>(yy) * width + xx) * 3];
        sum += glm::vec3(p[0], p[1], p[2]);
        ++n;
      }
    return n ? sum / static_cast<float>(n) : sum;
  }
  // How many pixels of the box are brighter than `level` in every channel.
  int Bright(int x0, int y0, int x1, int y1, int level) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        if (p[0] > level && p[1] > level && p[2] > level) ++n;
      }
    return n;
  }
  float LumaSpread() const {
    double sum = 0, sq = 0;
    const size_t n = rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) {
      const double l = 0.3 * rgb[3 * i] + 0.59 * rgb[3 * i + 1] + 0.11 * rgb[3 * i + 2];
      sum += l;
      sq += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    return static_cast<float>(std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean)));
  }
};

inline bool Bluish(glm::vec3 c) {
  return c.b > 120 && c.b > c.r + 50;
}
