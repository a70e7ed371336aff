// What the window tests share: runs in a window (a virtual display where there is no real one)
// and the pictures those runs save.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "shell_run.h"

bool HaveDisplay();
bool HaveXvfb();

// Software GL and no sound card: the same on a developer's machine and in CI. The GL driver and
// the X and D-Bus libraries keep allocations until the process ends, which the sanitizer build's
// leak checker would report as ours; the headless tests check the game for leaks.
inline constexpr const char* kQuietEnv =
    "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";

// A display number for one virtual screen, held while this lives: no other claim on the machine
// (whichever test process, whichever checkout made it) holds the same number, and no X server
// runs on it. Numbers picked by looking for a free one alone (`xvfb-run -a`) race: two runs side
// by side take the same one, the second server fails and its client meets the first server,
// which refuses it. A claim is an flock on a file of its own, so a run killed midway frees its
// number at once. `root` holds the claims and the X servers' own locks (/tmp, as X keeps them).
class DisplayClaim {
 public:
  explicit DisplayClaim(const std::filesystem::path& root = "/tmp");
  ~DisplayClaim();
  DisplayClaim(const DisplayClaim&) = delete;
  DisplayClaim& operator=(const DisplayClaim&) = delete;

  int number() const { return number_; }  // -1 when every number was taken
  static std::string FileName(int number);

 private:
  int fd_ = -1;
  int number_ = -1;
};

// Where an X server on display `number` keeps its lock and its socket, below `root`.
std::filesystem::path XServerLock(const std::filesystem::path& root, int number);
std::filesystem::path XServerSocket(const std::filesystem::path& root, int number);

// How a command is run in a window.
struct WindowRun {
  std::filesystem::path dir{};         // where it runs; empty: where the tests run
  std::string env{};                   // more variables for it: "NAME=value "
  std::string screen = "720x1280x24";  // the virtual screen: size, depth and more server options
  bool virtualScreen = false;          // on a virtual screen even where there is a real display
};

// Runs `command` (software GL, no sound card) in a window: on the real display when there is
// one, else on a virtual screen with a display number of its own for this run alone.
ShellRun RunInWindow(const std::string& command, const WindowRun& how = {});

// A window test opens its window in a child run of this test binary, so the window's libraries
// live and die with that child. Returns true in the child, where the test goes on.
bool InWindowChild();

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
