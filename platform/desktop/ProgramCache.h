// Linked GL programs kept on disk between runs, so that a start skips compiling and linking them.
// Each is found by its shaders' text; the file holds the programs of one driver (its vendor,
// renderer and version), and a file made by another driver is simply replaced. A damaged file is
// ignored with a warning and written anew; the programs are then compiled as without a cache.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gf::desktop {

// One program as the driver hands it out: its binary format and bytes.
struct ProgramBinary {
  uint32_t format = 0;
  std::string bytes;
  bool operator==(const ProgramBinary&) const = default;
};

// A program's key: its vertex and fragment shaders' text.
uint64_t ProgramKey(std::string_view vertex, std::string_view fragment);

// The cache file's contents for `driver`, and back. `ParseProgramCache` gives nullopt for a file
// that is not a whole cache file (`damaged` set) or belongs to another driver (`damaged` clear).
std::string SerializeProgramCache(std::string_view driver,
                                  const std::map<uint64_t, ProgramBinary>& programs);
std::optional<std::map<uint64_t, ProgramBinary>> ParseProgramCache(std::string_view data,
                                                                   std::string_view driver,
                                                                   bool* damaged);

// The cache over the current GL context. Without a file, or with a driver that cannot hand out
// its programs, every program is compiled.
class ProgramCache {
 public:
  explicit ProgramCache(std::filesystem::path file = {});
  // Reads the file for the current context's driver.
  void Load();
  // The program with these shaders, linked from the cache; 0 when it has none that the driver
  // takes.
  unsigned Find(std::string_view vertex, std::string_view fragment);
  // Keeps a freshly linked program (asked to be retrievable before linking; see `Prepare`).
  void Store(std::string_view vertex, std::string_view fragment, unsigned program);
  // Before linking: lets the driver keep the program's binary for `Store`.
  void Prepare(unsigned program) const;
  // Writes the file when programs were stored since it was read.
  void Save();

 private:
  std::filesystem::path file_;
  std::string driver_;
  bool usable_ = false;  // a file, and a driver with binary formats
  bool changed_ = false;
  std::map<uint64_t, ProgramBinary> programs_;
};

}  // namespace gf::desktop
