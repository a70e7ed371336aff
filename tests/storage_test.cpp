/*
 * Runs the storage functions against the real file system and environment: folder lookup, reading,
 * replacing a file in one step, clearing up after killed writers, setting damaged files aside and
 * joining names to a directory. One fixture gives a test its own temporary directory, whose
 * listing shows whether anything extra was left behind. The other saves the environment variables
 * its tests change and restores them afterwards. Write failures are provoked through file size
 * limits, a dying child process and missing permissions, so a test that changes limits or signal
 * handlers in its own process must put them back.
 */
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace {

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in the string's own buffer, so the string must be
    // writable, and dir_ is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "gf-storage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A test that ends early may leave the directory read-only, and its entries could then not be
    // deleted, so the owner's rights come back first. The error_code overloads report failure
    // without throwing out of the teardown.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  void Put(const fs::path& path, std::string_view text) {
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before Put returns. It writes in place, independent of the atomic write being tested.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Get(const fs::path& path) {
    auto text = gf::ReadTextFile(path, nullptr);
    // A failed read becomes a marker text, so it shows up as a mismatch in the comparison while an
    // empty file still gives an empty string.
    return text.value_or("<unreadable>");
  }
  std::set<std::string> Entries() {
    std::set<std::string> names;
    // The iterator also yields names that start with a dot, so hidden temporary files are seen; it
    // does not descend into subdirectories.
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  fs::path dir_;
};

// Sets the environment for one test and puts it back afterwards.
class StorageEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "HOME"})
      Save(name);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) Set(name.c_str(), value);
  }

  static void Set(const char* name, const std::optional<std::string>& value) {
    // No value removes the variable, while an empty string sets it to empty; the lookup cases need
    // both states.
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

 private:
  void Save(const char* name) {
    const char* value = std::getenv(name);
    // The value is copied because a later setenv or unsetenv may invalidate the pointer from
    // getenv.
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StorageEnvironmentTest, DataDirectoryFollowsXdgRules) {
  using Env = std::optional<std::string>;
  struct Case {
    Env xdg;
    Env home;
    fs::path expected;
  };
  // An XDG value counts only if it is an absolute path: "relative/data" and "" both fall back to
  // HOME. With HOME unset or empty as well, the result is a folder relative to the working
  // directory.
  const Case cases[] = {
      {"/xdg/data", "/home/me", "/xdg/data/Glimmerfort"},
      {"relative/data", "/home/me", "/home/me/.local/share/Glimmerfort"},
      {"", "/home/me", "/home/me/.local/share/Glimmerfort"},
      {std::nullopt, "/home/me", "/home/me/.local/share/Glimmerfort"},
      {"/xdg/data", std::nullopt, "/xdg/data/Glimmerfort"},
      {std::nullopt, std::nullopt, "./Glimmerfort-data"},
      {"relative", "", "./Glimmerfort-data"},
  };
  for (const auto& [xdg, home, expected] : cases) {
    Set("XDG_DATA_HOME", xdg);
    Set("HOME", home);
    EXPECT_EQ(gf::DefaultDataDirectory("Glimmerfort"), expected)
        << "XDG_DATA_HOME=" << xdg.value_or("<unset>") << " HOME=" << home.value_or("<unset>");
  }
}

// The settings, the cache and the log follow the same rules, each from its own variable.
TEST_F(StorageEnvironmentTest, EachKindOfFolderHasItsOwnVariableAndHomeFolder) {
  using gf::UserFolder;
  const std::tuple<UserFolder, const char*, fs::path> kinds[] = {
      {UserFolder::Config, "XDG_CONFIG_HOME", "/home/me/.config/gf"},
      {UserFolder::Cache, "XDG_CACHE_HOME", "/home/me/.cache/gf"},
      {UserFolder::State, "XDG_STATE_HOME", "/home/me/.local/state/gf"},
  };
  Set("HOME", "/home/me");
  for (const auto& [kind, variable, underHome] : kinds) {
    Set(variable, std::nullopt);
    EXPECT_EQ(gf::DefaultUserDirectory(kind, "gf"), underHome);
    Set(variable, "/xdg");
    EXPECT_EQ(gf::DefaultUserDirectory(kind, "gf"), "/xdg/gf") << variable;
    // This stays set for the following kinds, so their fallback to the home folder is also checked
    // with a data variable present.
    Set("XDG_DATA_HOME", "/data");
    EXPECT_EQ(gf::DefaultUserDirectory(kind, "gf"), "/xdg/gf") << variable << " alone counts";
    Set(variable, std::nullopt);
  }
}

TEST_F(StorageTest, EnsureDirectoryCreatesParentsAndRefusesAFileInTheWay) {
  std::string error;
  EXPECT_TRUE(gf::EnsureDirectory(dir_ / "a" / "b", &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b"));
  // Asking again for a directory that already exists counts as success.
  EXPECT_TRUE(gf::EnsureDirectory(dir_ / "a" / "b", &error)) << error;

  Put(dir_ / "file", "x");
  EXPECT_FALSE(gf::EnsureDirectory(dir_ / "file", &error));
  EXPECT_FALSE(gf::EnsureDirectory(dir_ / "file" / "sub", &error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;
}

TEST_F(StorageTest, ReadsWholeFilesByteForByte) {
  // The explicit length keeps the zero byte: 7 characters of JSON, 2 for the line end, 1 zero and
  // 4 for the tail make 14. Without it the string would end after 9.
  const std::string text("{\"a\":1}\r\n\0tail", 14);
  Put(dir_ / "f", text);
  std::string error;
  EXPECT_EQ(gf::ReadTextFile(dir_ / "f", &error), text) << error;
  EXPECT_TRUE(gf::FileExists(dir_ / "f"));

  EXPECT_FALSE(gf::ReadTextFile(dir_ / "missing", &error).has_value());
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  EXPECT_FALSE(gf::FileExists(dir_ / "missing"));

  EXPECT_FALSE(gf::ReadTextFile(dir_, &error).has_value());
  EXPECT_FALSE(gf::FileExists(dir_));
}

TEST_F(StorageTest, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFiles) {
  const fs::path target = dir_ / "save.json";
  std::string error;
  ASSERT_TRUE(gf::WriteTextFileAtomic(target, "first, rather long text", &error)) << error;
  EXPECT_EQ(Get(target), "first, rather long text");
  // Going from 23 characters to 6 would expose a tail of the longer text left in the file.
  ASSERT_TRUE(gf::WriteTextFileAtomic(target, "second", &error)) << error;
  EXPECT_EQ(Get(target), "second");
  ASSERT_TRUE(gf::WriteTextFileAtomic(target, "", &error)) << error;
  EXPECT_EQ(Get(target), "");
  EXPECT_EQ(Entries(), std::set<std::string>{"save.json"});
}

TEST_F(StorageTest, FailedWriteLeavesNothingBehind) {
  std::string error;
  fs::create_directory(dir_ / "taken");
  EXPECT_FALSE(gf::WriteTextFileAtomic(dir_ / "taken", "text", &error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));

  EXPECT_FALSE(gf::WriteTextFileAtomic(dir_ / "no-such-dir" / "save.json", "text", &error));
  // Appending an empty name gives a path that ends in a separator and so names no file.
  EXPECT_FALSE(gf::WriteTextFileAtomic(dir_ / "", "text", &error));
  EXPECT_EQ(Entries(), std::set<std::string>{"taken"});
}

// A full disk in the middle of a save: the file size limit makes write() fail part way through.
TEST_F(StorageTest, WriteCutShortKeepsTheOldFile) {
  const fs::path target = dir_ / "save.json";
  Put(target, "old record");
  const std::string big(64 * 1024, 'x');

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit drops, since an unprivileged process could not raise a lowered hard limit
  // again.
  small.rlim_cur = 4096;
  // By default this signal ends the process. Ignored, it lets write() return an error instead, so
  // it has to be ignored before the limit applies.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The result is kept and checked later, because the limit covers every file this process writes,
  // the test's own output included, until it is restored.
  const bool written = gf::WriteTextFileAtomic(target, big, &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_NE(error.find("save.json"), std::string::npos) << error;
  EXPECT_EQ(Get(target), "old record");
  EXPECT_EQ(Entries(), std::set<std::string>{"save.json"});
}

// A save killed part way through: a child process dies of SIGXFSZ inside write(), exactly as a
// kill would leave it, with its temporary file beside the target.
void LeaveKilledSave(const fs::path& target) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // A child inherits an ignored signal, so the default action is set explicitly to make the
    // write fatal.
    std::signal(SIGXFSZ, SIG_DFL);
    // Should the write return after all, _exit leaves without running the parent's exit handlers
    // in the child, and the parent's check for death by signal fails.
    gf::WriteTextFileAtomic(target, std::string(64 * 1024, 'x'), nullptr);
    ::_exit(0);
  }
  int status = 0;
  // Waiting also reaps the child, so its pid no longer belongs to any process when the leftovers
  // are judged.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
}

TEST_F(StorageTest, LeftoversOfKilledSavesAreRemovedAndNothingElse) {
  const fs::path target = dir_ / "save.json";
  Put(target, "old record");
  LeaveKilledSave(target);
  LeaveKilledSave(target);
  // A failed assertion in the helper returns only from the helper, so this count also stops the
  // test if no leftovers were made.
  ASSERT_EQ(Entries().size(), 3u) << "two killed saves leave two temporary files";

  // Names that only look alike, a writer that still runs (pid 1 always does) and a directory
  // are left alone.
  const std::set<std::string> kept = {"save.json",
                                      ".save.json.tmp-1-0",
                                      ".save.json.tmp-",
                                      ".save.json.tmp-12-",
                                      ".save.json.tmp--12-3",
                                      ".save.json.tmp-12-3.bak",
                                      "save.json.tmp-12-3",
                                      ".other.json.tmp-12-3",
                                      ".save.json.tmp-x-3",
                                      ".save.json.tmp-12-3-4"};
  for (const std::string& name : kept)
    if (name != "save.json") Put(dir_ / name, "not ours");
  // The name has the full pattern and a pid far above what Linux hands out, so being a directory
  // is what has to protect it.
  fs::create_directory(dir_ / ".save.json.tmp-2147483646-1");
  std::set<std::string> expected = kept;
  expected.insert(".save.json.tmp-2147483646-1");

  std::string error;
  EXPECT_EQ(gf::RemoveLeftoverTempFiles(target, &error), 2) << error;
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Get(target), "old record");
}

TEST_F(StorageTest, KindOfPathTellsFilesFromWhatAFileCannotReplace) {
  Put(dir_ / "file", "x");
  fs::create_symlink(dir_ / "file", dir_ / "link-to-file");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  // Opening a fifo for reading would block until a writer came, so its kind has to be found
  // without such an open.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(gf::KindOfPath(dir_ / "file"), gf::PathKind::RegularFile);
  EXPECT_EQ(gf::KindOfPath(dir_ / "link-to-file"), gf::PathKind::RegularFile);
  EXPECT_EQ(gf::KindOfPath(dir_ / "missing"), gf::PathKind::Missing);
  EXPECT_EQ(gf::KindOfPath(dir_), gf::PathKind::Other);
  EXPECT_EQ(gf::KindOfPath(dir_ / "dangling"), gf::PathKind::Other);
  EXPECT_EQ(gf::KindOfPath(dir_ / "fifo"), gf::PathKind::Other);
}

TEST_F(StorageTest, WriteIntoReadOnlyDirectoryKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  const fs::path target = dir_ / "save.json";
  Put(target, "old record");
  // The file itself stays writable; what is taken away is the right to create or rename entries in
  // its directory.
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  std::string error;
  EXPECT_FALSE(gf::WriteTextFileAtomic(target, "new record", &error));
  EXPECT_FALSE(error.empty());
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Get(target), "old record");
  EXPECT_EQ(Entries(), std::set<std::string>{"save.json"});
}

TEST_F(StorageTest, KeepAsideMovesToAFreshNameEachTime) {
  const fs::path target = dir_ / "save.json";
  std::set<std::string> asideNames;
  for (int i = 0; i < 3; ++i) {
    // Each round has its own text, so an earlier file overwritten by a later one would be noticed.
    // The rounds run back to back, so the names must differ even when hardly any time passes.
    Put(target, "damaged " + std::to_string(i));
    std::string error;
    const auto aside = gf::KeepAside(target, &error);
    ASSERT_TRUE(aside.has_value()) << error;
    EXPECT_EQ(aside->parent_path(), dir_);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(aside->filename().string().rfind("save.json.damaged-", 0), 0u) << *aside;
    EXPECT_EQ(Get(*aside), "damaged " + std::to_string(i));
    asideNames.insert(aside->filename());
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(asideNames.size(), 3u);
  // Three distinct names and nothing else in the directory show that the files were moved, not
  // copied.
  EXPECT_EQ(Entries(), asideNames);

  std::string error;
  EXPECT_FALSE(gf::KeepAside(dir_ / "missing", &error).has_value());
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(StorageJoinDataPath, AppendsTheNameInsideTheDirectory) {
  const fs::path dir = "/home/me/.local/share/Glimmerfort";
  // With std::filesystem, appending an absolute path replaces the left side, so the leading
  // slashes must go before joining or the result would be "/m_Glimmerfort_data.json".
  const auto save = gf::JoinDataPath(dir, "/m_Glimmerfort_data.json");
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->string(), dir.string() + "/m_Glimmerfort_data.json");

  EXPECT_EQ(gf::JoinDataPath(dir, "backup/save.json"), dir / "backup" / "save.json");
  EXPECT_EQ(gf::JoinDataPath(dir, "//save.json"), dir / "save.json");
  EXPECT_EQ(gf::JoinDataPath("rel", "/save.json"), fs::path("rel/save.json"));
}

TEST(StorageJoinDataPath, RefusesNamesThatLeaveTheDirectoryOrNameNoFile) {
  // "a/../../save.json" goes one level in and two out, and "a/.." ends at the directory itself.
  // The last name is given its length of 10 because the zero byte after "save" would otherwise cut
  // it to a valid name.
  const std::string_view cases[] = {
      "..",
      "/..",
      "/../save.json",
      "a/../../save.json",
      "a/..",
      "",
      "/",
      "//",
      "dir/",
      std::string_view("save\0.json", 10),
  };
  for (std::string_view name : cases) {
    std::string error;
    EXPECT_FALSE(gf::JoinDataPath("/data", name, &error).has_value()) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
