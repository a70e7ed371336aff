// Files that keep what the GL driver made (compiled programs, painted pictures) between runs, so
// that a start skips making them again. A file holds one driver's entries (its vendor, renderer
// and version) under keys made from what they were made of; a file made by another driver is
// simply replaced. A damaged file is ignored with a warning and written anew; what it held is
// then made as without a cache.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gf::desktop {

// One entry: what kind of data it is (a program's binary format, a picture's pixel format) and
// its bytes, which belong to the file read or to the cache that made them.
struct CachedData {
  uint32_t format = 0;
  std::string_view bytes;
  bool operator==(const CachedData&) const = default;
};

// The key of an entry made of these texts (shaders' sources, sizes): equal texts, equal keys.
uint64_t CacheKey(std::initializer_list<std::string_view> parts);

// A cache file's contents for `driver`, and back. `ParseDriverCache` gives nullopt for a file that
// is not a whole cache file (`damaged` set) or belongs to another driver (`damaged` clear); the
// entries it gives point into `data`.
std::string SerializeDriverCache(std::string_view driver,
                                 const std::map<uint64_t, CachedData>& entries);
std::optional<std::map<uint64_t, CachedData>> ParseDriverCache(std::string_view data,
                                                               std::string_view driver,
                                                               bool* damaged);

// A cache file for the current GL context's driver. Without a file nothing is kept.
class DriverCache {
 public:
  explicit DriverCache(std::filesystem::path file = {});
  // A copy's entries would point into the original; a move takes the bytes they point into along.
  DriverCache(const DriverCache&) = delete;
  DriverCache& operator=(const DriverCache&) = delete;
  DriverCache(DriverCache&&) = default;
  DriverCache& operator=(DriverCache&&) = default;
  // Reads the file for the current context's driver.
  void Load();
  bool usable() const { return !file_.empty(); }
  const CachedData* Find(uint64_t key) const;
  void Put(uint64_t key, uint32_t format, std::string bytes);
  void Erase(uint64_t key);
  // Writes the file when entries were put or erased since it was read.
  void Save();

 private:
  std::filesystem::path file_;
  std::string driver_;
  bool changed_ = false;
  std::string contents_;         // the file as read: the entries read point into it
  std::list<std::string> made_;  // the bytes of entries put since
  std::map<uint64_t, CachedData> entries_;
};

// Linked programs kept in a driver cache; with a driver that cannot hand out its programs every
// program is compiled.
class ProgramCache {
 public:
  explicit ProgramCache(DriverCache* file) : file_(*file) {}
  // After the driver cache is loaded: whether the driver hands out programs.
  void Load();
  // The program with these shaders, linked from the cache; 0 when it has none that the driver
  // takes.
  unsigned Find(std::string_view vertex, std::string_view fragment);
  // Before linking: lets the driver keep the program's binary for `Store`.
  void Prepare(unsigned program) const;
  // Keeps a freshly linked program.
  void Store(std::string_view vertex, std::string_view fragment, unsigned program);

 private:
  DriverCache& file_;
  bool usable_ = false;  // a file, and a driver with binary formats
};

}  // namespace gf::desktop
