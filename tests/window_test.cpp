#include "window_test.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/desktop/Desktop.h"

namespace {

// Far above where `xvfb-run -a` starts looking (99), so that other programs' screens seldom meet
// these and, when they do, are passed over by their lock.
constexpr int kFirstDisplay = 1000;
constexpr int kDisplays = 1000;

constexpr const char* kChildFlag = "GF_WINDOW_TEST_CHILD";

bool ServerOn(const std::filesystem::path& root, int number) {
  std::error_code ec;
  return std::filesystem::exists(XServerLock(root, number), ec) ||
         std::filesystem::exists(XServerSocket(root, number), ec);
}

}  // namespace

bool HaveDisplay() {
  return gf::desktop::DisplayAvailable(nullptr);
}

bool HaveXvfb() {
  return ShellOnce("command -v xvfb-run >/dev/null 2>&1").status == 0;
}

// The names are appended to, not prefixed: GCC 12 takes a literal put before a temporary string
// for a copy that may overlap itself (a false -Wrestrict).
std::filesystem::path XServerLock(const std::filesystem::path& root, int number) {
  return root / std::string(".X").append(std::to_string(number)).append("-lock");
}

std::filesystem::path XServerSocket(const std::filesystem::path& root, int number) {
  return root / ".X11-unix" / std::string("X").append(std::to_string(number));
}

std::string DisplayClaim::FileName(int number) {
  return std::string("glimmerfort-test-display-").append(std::to_string(number)).append(".lock");
}

DisplayClaim::DisplayClaim(const std::filesystem::path& root) {
  for (int n = kFirstDisplay; n < kFirstDisplay + kDisplays; ++n) {
    // A shared folder: a link in the claim's place is not followed, and a file another user made
    // (that this one cannot open) is a number passed over.
    const std::string file = (root / FileName(n)).string();
    const int fd = open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    // The server of a run that has just ended may still be going away: its lock says so.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && !ServerOn(root, n)) {
      fd_ = fd;
      number_ = n;
      return;
    }
    close(fd);
  }
}

DisplayClaim::~DisplayClaim() {
  if (fd_ >= 0) close(fd_);
}

ShellRun RunInWindow(const std::string& command, const WindowRun& how) {
  std::string line;
  if (!how.dir.empty()) line += "cd '" + how.dir.string() + "' && ";
  line += kQuietEnv + how.env;
  if (!how.virtualScreen && HaveDisplay()) return ShellOnce(line + command);
  // A number of its own for each run, not for each test: xvfb-run leaves its server to go away
  // after the run, and the next run must not meet it.
  const DisplayClaim display;
  if (display.number() < 0) {
    ADD_FAILURE() << "no display number free for a virtual screen";
    return {};
  }
  return ShellOnce(line + "xvfb-run -n " + std::to_string(display.number()) + " -s \"-screen 0 " +
                   how.screen + "\" " + command);
}

bool InWindowChild() {
  if (std::getenv(kChildFlag)) return true;
  if (!HaveDisplay() && !HaveXvfb()) {
    ADD_FAILURE() << "no display and no xvfb-run: install xvfb (scripts/deps.sh does)";
    return false;
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  const ShellRun run =
      RunInWindow("/proc/" + std::to_string(getpid()) + "/exe --gtest_filter=" + filter + " 2>&1",
                  {.env = std::string(kChildFlag) + "=1 "});
  EXPECT_EQ(run.status, 0) << run.out;
  return false;
}
