// Where the game keeps its files and how it writes them without ever losing the old copy.
//
// Every function reports failure through its return value and a readable message in `error`
// (which may be null); none of them throws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// The per-user folders of the XDG rules: what the player would miss (data), what the player chose
// (config), what can be made again (cache), what tells what happened (state: logs).
enum class UserFolder { Data, Config, Cache, State };

// The per-user folder of that kind, by the XDG rules: $XDG_DATA_HOME/<app> (CONFIG, CACHE,
// STATE likewise) when that is an absolute path, else $HOME/.local/share/<app> (.config, .cache,
// .local/state), else "./<app>-data" for every kind. Nothing is created here; see
// EnsureDirectory.
std::filesystem::path DefaultUserDirectory(UserFolder kind, std::string_view appName);
inline std::filesystem::path DefaultDataDirectory(std::string_view appName) {
  return DefaultUserDirectory(UserFolder::Data, appName);
}

// Creates `dir` and its parents as needed. True when `dir` is a directory afterwards.
bool EnsureDirectory(const std::filesystem::path& dir, std::string* error);

// The file `fileName` inside `dir`. The name is taken as text after the directory (the game's own
// name is "/m_Glimmerfort_data.json", giving "<dir>/m_Glimmerfort_data.json"), but any leading
// '/' only separates it from the directory: the result always lies inside `dir`. A name that is
// empty, names a directory, contains NUL or has a ".." component is refused with nullopt.
std::optional<std::filesystem::path> JoinDataPath(const std::filesystem::path& dir,
                                                  std::string_view fileName,
                                                  std::string* error = nullptr);

// True when `path` is a regular file (or a link to one).
bool FileExists(const std::filesystem::path& path);

// What lies at `path`: nothing, a regular file (or a link to one), or something else that a file
// cannot replace or that may hold data (a directory, a device, a pipe, a dangling link).
enum class PathKind { Missing, RegularFile, Other };
PathKind KindOfPath(const std::filesystem::path& path);

// The whole file, byte for byte.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error);

// Replaces `path` with `text` so that a crash or a full disk at any moment leaves either the old
// file or the complete new one: the text goes to a fresh file beside the target, is synced, and
// is renamed over it. On failure the temporary file is removed and the old file is untouched. A
// link at `path` stays: the file it points to is the one replaced (a link to nothing is refused).
bool WriteTextFileAtomic(const std::filesystem::path& path, std::string_view text,
                         std::string* error);

// Removes the temporary files that WriteTextFileAtomic leaves beside `target` (beside the file it
// links to, for a link) when the process
// is killed mid-write: only regular files named exactly as it names them, and only those of this
// process or of processes that no longer run (a running one may still be writing). Returns the
// number removed; a file that cannot be removed is named in `error` and the rest still go.
int RemoveLeftoverTempFiles(const std::filesystem::path& target, std::string* error);

// An exclusive hold on a directory for as long as the object lives (an advisory lock on a file
// in it, released by the system however the process ends), so that two processes never work on
// one directory's files at once and the later writer cannot undo what the other saved.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // Takes the lock file `lockName` in `dir`, creating it. False, with the reason in `error`, when
  // another process holds it or it cannot be made.
  bool Take(const std::filesystem::path& dir, std::string_view lockName, std::string* error);

 private:
  int fd_ = -1;
};

// Renames a damaged file aside to "<name>.damaged-YYYYMMDD-HHMMSS" (with "-2", "-3", ... when
// that is taken) in the same directory, never replacing anything, and returns the new path.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                               std::string* error);

}  // namespace gf
