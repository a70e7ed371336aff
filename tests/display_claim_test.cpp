// The display numbers the window tests' virtual screens run on: parallel runs of the tests (ctest
// -j, or two checkouts on one machine) must never start two servers on one number, nor start one
// where an X server already runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell_run.h"
#include "temp_dir.h"
#include "window_test.h"

namespace {

// A stand-in for an X server holding a number: the lock file or the socket it leaves.
void ServerOn(const std::filesystem::path& root, int number, bool bySocket) {
  const std::filesystem::path file =
      bySocket ? XServerSocket(root, number) : XServerLock(root, number);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "      4242\n";
}

TEST(DisplayClaimTest, ClaimsHeldAtOnceHaveNumbersOfTheirOwnAndPassOverRunningServers) {
  TempDir root;
  const DisplayClaim first(root.path());
  ASSERT_GE(first.number(), 0);
  ServerOn(root.path(), first.number() + 1, /*bySocket=*/false);
  ServerOn(root.path(), first.number() + 2, /*bySocket=*/true);
  {
    const DisplayClaim second(root.path());
    EXPECT_EQ(second.number(), first.number() + 3);
  }
  // Freed, a number is there for the next claim; the first's is still held.
  const DisplayClaim third(root.path());
  EXPECT_EQ(third.number(), first.number() + 3);
}

TEST(DisplayClaimTest, AnotherProcessCannotTakeAHeldNumberUntilItIsReleased) {
  TempDir root;
  std::string claimFile;
  {
    const DisplayClaim held(root.path());
    ASSERT_GE(held.number(), 0);
    claimFile = (root.path() / DisplayClaim::FileName(held.number())).string();
    EXPECT_NE(ShellOnce("flock --nonblock '" + claimFile + "' true").status, 0);
  }
  EXPECT_EQ(ShellOnce("flock --nonblock '" + claimFile + "' true").status, 0);
}

TEST(DisplayClaimTest, AClaimFileThatIsALinkIsNotFollowed) {
  TempDir root;
  const std::filesystem::path target = root.path() / "elsewhere";
  std::ofstream(target) << "not a claim";
  int lowest = -1;
  {
    const DisplayClaim probe(root.path());
    lowest = probe.number();
  }
  ASSERT_GE(lowest, 0);
  std::filesystem::remove(root.path() / DisplayClaim::FileName(lowest));
  std::filesystem::create_symlink(target, root.path() / DisplayClaim::FileName(lowest));
  const DisplayClaim claim(root.path());
  EXPECT_EQ(claim.number(), lowest + 1);
  EXPECT_EQ(ReadFile(target), "not a claim");
}

}  // namespace
