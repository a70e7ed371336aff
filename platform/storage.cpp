#include "platform/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace gf {

namespace {

constexpr int kMaxNameAttempts = 1000;

void SetError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

// Fails with "<what> <path>: <reason>" from the current errno.
bool FailErrno(std::string* error, const std::string& what, const fs::path& path) {
  SetError(error, what + " " + path.string() + ": " + ErrnoText(errno));
  return false;
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path DirectoryOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// A file descriptor that is closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file a write to `path` replaces: `path` itself, or the file a link there points to, so a
// player's link (to a save kept elsewhere) stays a link. A link that leads nowhere gives nullopt:
// a new file must not appear at wherever it happens to point.
std::optional<fs::path> WriteTarget(const fs::path& path, std::string* error) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  fs::path target = fs::canonical(path, ec);
  if (ec) {
    SetError(error, "cannot write through the link " + path.string() + ": " + ec.message());
    return std::nullopt;
  }
  return target;
}

// Temporary files are named "<prefix><pid>-<counter>", so a later start can tell which process
// left one behind.
std::string TempNamePrefix(const fs::path& target) {
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp-";
  return prefix;
}

// The writer's pid when `name` is exactly a temporary name of `prefix`, else nullopt.
std::optional<long long> TempNameOwner(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto allDigits = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string_view pid = name.substr(0, dash);
  if (!allDigits(pid) || !allDigits(name.substr(dash + 1))) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
  // A pid too long to read belongs to no process.
  return ec == std::errc() ? value : std::numeric_limits<long long>::max();
}

// True while the process may still be writing its temporary file. Process 0 and values past the
// pid range are no process (kill would read them as process groups, or fail).
bool ProcessMayBeRunning(long long pid) {
  if (pid == ::getpid()) return false;  // this process writes nothing while it sweeps
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// A new, empty file beside the target that nobody else uses; removed again unless committed.
class TempFileBeside {
 public:
  TempFileBeside() = default;
  TempFileBeside(const TempFileBeside&) = delete;
  TempFileBeside& operator=(const TempFileBeside&) = delete;
  ~TempFileBeside() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty() && !committed_) ::unlink(path_.c_str());
  }

  bool Create(const fs::path& target, std::string* error) {
    static std::atomic<unsigned> counter{0};
    const std::string prefix = TempNamePrefix(target) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      const fs::path candidate = DirectoryOf(target) / (prefix + std::to_string(counter++));
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        path_ = candidate;
        fd_ = fd;
        return true;
      }
      if (errno != EEXIST) return FailErrno(error, "cannot create a temporary file for", target);
    }
    SetError(error, "cannot find a free temporary name beside " + target.string());
    return false;
  }

  const fs::path& path() const { return path_; }
  int fd() const { return fd_; }
  // Closes now so a late write error (reported by close on some file systems) is seen.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Commit() { committed_ = true; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool committed_ = false;
};

// Makes the rename itself durable. Not every file system can sync a directory, and the data is
// already safe on disk, so a failure here is not an error.
void SyncDirectory(const fs::path& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

bool WriteSyncAndClose(TempFileBeside& temp, std::string_view text, const fs::path& target,
                       std::string* error) {
  if (!WriteAll(temp.fd(), text)) return FailErrno(error, "cannot write", target);
  if (::fsync(temp.fd()) != 0) return FailErrno(error, "cannot flush", target);
  if (!temp.Close()) return FailErrno(error, "cannot finish writing", target);
  return true;
}

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames without replacing an existing `to`; errno EEXIST when `to` is taken.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // The file system (or the browser's) cannot refuse to replace; check first and accept the
  // small race.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

fs::path DefaultUserDirectory(UserFolder kind, std::string_view appName) {
  struct Rule {
    const char* variable;
    const char* underHome;
  };
  static constexpr Rule kRules[] = {{"XDG_DATA_HOME", ".local/share"},
                                    {"XDG_CONFIG_HOME", ".config"},
                                    {"XDG_CACHE_HOME", ".cache"},
                                    {"XDG_STATE_HOME", ".local/state"}};
  const Rule& rule = kRules[static_cast<int>(kind)];
  const std::string app(appName);
  // The XDG rules say a relative path in the variable is invalid and must be ignored.
  const fs::path xdg = EnvOrEmpty(rule.variable);
  if (xdg.is_absolute()) return xdg / app;
  const std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return fs::path(home) / rule.underHome / app;
  return fs::path(".") / (app + "-data");
}

bool EnsureDirectory(const fs::path& dir, std::string* error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::error_code statError;
  if (fs::is_directory(dir, statError)) return true;
  SetError(error, "cannot create directory " + dir.string() + ": " +
                      (ec ? ec.message() : std::string("a file is in the way")));
  return false;
}

std::optional<fs::path> JoinDataPath(const fs::path& dir, std::string_view fileName,
                                     std::string* error) {
  const auto refuse = [&](const char* why) -> std::optional<fs::path> {
    SetError(error, "refusing data file name \"" + std::string(fileName) + "\": " + why);
    return std::nullopt;
  };
  if (fileName.find('\0') != std::string_view::npos) return refuse("it contains NUL");
  const fs::path relative = fs::path(fileName).relative_path();
  for (const auto& part : relative)
    if (part == "..") return refuse("it leaves the data directory");
  if (relative.empty() || !relative.has_filename()) return refuse("it names no file");
  return dir / relative;
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

PathKind KindOfPath(const fs::path& path) {
  std::error_code ec;
  const fs::file_status target = fs::status(path, ec);
  if (fs::is_regular_file(target)) return PathKind::RegularFile;
  if (fs::exists(target)) return PathKind::Other;
  // Nothing to follow to; a link that points nowhere is still something in the way.
  return fs::exists(fs::symlink_status(path, ec)) ? PathKind::Other : PathKind::Missing;
}

int RemoveLeftoverTempFiles(const fs::path& path, std::string* error) {
  // The temporaries of a write through a link lie beside the link's target.
  const fs::path target = WriteTarget(path, nullptr).value_or(path);
  const std::string prefix = TempNamePrefix(target);
  std::error_code ec;
  fs::directory_iterator it(DirectoryOf(target), ec);
  if (ec) {
    SetError(error, "cannot list " + DirectoryOf(target).string() + ": " + ec.message());
    return 0;
  }
  int removed = 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::optional<long long> owner = TempNameOwner(it->path().filename().string(), prefix);
    if (!owner || ProcessMayBeRunning(*owner)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) {
      ++removed;
    } else if (removeError) {
      SetError(error, "cannot remove " + it->path().string() + ": " + removeError.message());
    }
  }
  if (ec) SetError(error, "cannot list " + DirectoryOf(target).string() + ": " + ec.message());
  return removed;
}

std::optional<std::string> ReadTextFile(const fs::path& path, std::string* error) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
    FailErrno(error, "cannot open", path);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    SetError(error, "cannot read " + path.string() + ": not a regular file");
    return std::nullopt;
  }
  std::string text;
  text.reserve(
      static_cast<size_t>(info.st_size));  // a file of megabytes is not copied over and over
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FailErrno(error, "cannot read", path);
      return std::nullopt;
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteTextFileAtomic(const fs::path& path, std::string_view text, std::string* error) {
  if (!path.has_filename()) {
    SetError(error, "cannot write " + path.string() + ": it names no file");
    return false;
  }
  const std::optional<fs::path> target = WriteTarget(path, error);
  if (!target) return false;
  TempFileBeside temp;
  if (!temp.Create(*target, error)) return false;
  if (!WriteSyncAndClose(temp, text, path, error)) return false;
  if (::rename(temp.path().c_str(), target->c_str()) != 0)
    return FailErrno(error, "cannot replace", path);
  temp.Commit();
  SyncDirectory(DirectoryOf(*target));
  return true;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DirectoryLock::Take(const fs::path& dir, std::string_view lockName, std::string* error) {
  const fs::path file = dir / lockName;
  // A link planted in the lock file's place must not make the game create or lock a file elsewhere.
  Fd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.valid()) return FailErrno(error, "cannot create the lock file", file);
  int locked = 0;
  while ((locked = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    if (errno != EWOULDBLOCK) return FailErrno(error, "cannot lock", file);
    SetError(error, "it is in use by another glimmerfort process");
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd.release();
  return true;
}

std::optional<fs::path> KeepAside(const fs::path& path, std::string* error) {
  std::string base = path.filename().string();
  base += ".damaged-";
  base += LocalTimestamp();
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    std::string name = base;
    if (attempt > 1) {
      name += '-';
      name += std::to_string(attempt);
    }
    const fs::path aside = DirectoryOf(path) / name;
    if (RenameNoReplace(path, aside)) return aside;
    if (errno != EEXIST) {
      FailErrno(error, "cannot move aside", path);
      return std::nullopt;
    }
  }
  SetError(error, "cannot find a free name to move aside " + path.string());
  return std::nullopt;
}

}  // namespace gf
