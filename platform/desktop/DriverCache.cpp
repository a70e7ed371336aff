#include "platform/desktop/DriverCache.h"

#include <epoxy/gl.h>
// For XXH3_state_t, a streaming state on the stack; inlined, so the browser build, which has
// Debian's header but no library built for it, hashes alike.
#define XXH_STATIC_LINKING_ONLY
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>

#include "platform/log.h"
#include "platform/storage.h"

namespace gf::desktop {

namespace {

// 2: keys and checksum by XXH3.
constexpr std::string_view kMagic = "glimmerfort driver cache 2\n";

// XXH3: stable across runs and builds, unlike std::hash, and fast enough to check the few
// megabytes of a painted picture in well under a millisecond.
uint64_t Checksum(std::string_view data) {
  return XXH3_64bits(data.data(), data.size());
}

template <typename T>
void Put(std::string* out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out->append(bytes, sizeof value);
}

void PutText(std::string* out, std::string_view text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out->append(text);
}

// Reads from the front of a byte string; any read past its end fails.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  template <typename T>
  bool Get(T* value) {
    if (data_.size() < sizeof *value) return false;
    std::memcpy(value, data_.data(), sizeof *value);
    data_.remove_prefix(sizeof *value);
    return true;
  }
  bool GetText(std::string_view* text) {
    uint32_t size = 0;
    if (!Get(&size) || data_.size() < size) return false;
    *text = data_.substr(0, size);
    data_.remove_prefix(size);
    return true;
  }
  bool done() const { return data_.empty(); }

 private:
  std::string_view data_;
};

std::string GlText(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

}  // namespace

uint64_t CacheKey(std::initializer_list<std::string_view> parts) {
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  for (const std::string_view part : parts) {
    // The length first, so that the same bytes cut elsewhere give another key.
    const uint64_t size = part.size();
    XXH3_64bits_update(&state, &size, sizeof size);
    XXH3_64bits_update(&state, part.data(), part.size());
  }
  return XXH3_64bits_digest(&state);
}

// The magic line, the driver, the entries, and a checksum of all that before it.
std::string SerializeDriverCache(std::string_view driver,
                                 const std::map<uint64_t, CachedData>& entries) {
  std::string out(kMagic);
  PutText(&out, driver);
  Put(&out, static_cast<uint32_t>(entries.size()));
  for (const auto& [key, entry] : entries) {
    Put(&out, key);
    Put(&out, entry.format);
    PutText(&out, entry.bytes);
  }
  Put(&out, Checksum(out));
  return out;
}

std::optional<std::map<uint64_t, CachedData>> ParseDriverCache(std::string_view data,
                                                               std::string_view driver,
                                                               bool* damaged) {
  *damaged = true;
  if (!data.starts_with(kMagic) || data.size() < kMagic.size() + sizeof(uint64_t))
    return std::nullopt;
  const std::string_view body = data.substr(0, data.size() - sizeof(uint64_t));
  uint64_t checksum = 0;
  std::memcpy(&checksum, data.data() + body.size(), sizeof checksum);
  if (checksum != Checksum(body)) return std::nullopt;
  Reader in(body.substr(kMagic.size()));
  std::string_view madeBy;
  uint32_t count = 0;
  if (!in.GetText(&madeBy) || !in.Get(&count)) return std::nullopt;
  std::map<uint64_t, CachedData> entries;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t key = 0;
    CachedData entry;
    if (!in.Get(&key) || !in.Get(&entry.format) || !in.GetText(&entry.bytes)) return std::nullopt;
    entries[key] = entry;
  }
  if (!in.done()) return std::nullopt;
  *damaged = false;
  if (madeBy != driver) return std::nullopt;
  return entries;
}

DriverCache::DriverCache(std::filesystem::path file) : file_(std::move(file)) {}

void DriverCache::Load() {
  if (file_.empty()) return;
  driver_ = GlText(GL_VENDOR) + "\n" + GlText(GL_RENDERER) + "\n" + GlText(GL_VERSION) + "\n" +
            GlText(GL_SHADING_LANGUAGE_VERSION);
  if (!FileExists(file_)) return;
  std::string error;
  auto data = ReadTextFile(file_, &error);
  if (!data) {
    Log::Warning("front end: cannot read the cache file " + file_.string() + ": " + error);
    return;
  }
  contents_ = std::move(*data);
  bool damaged = false;
  if (auto entries = ParseDriverCache(contents_, driver_, &damaged)) entries_ = std::move(*entries);
  // Another driver's entries are of no use: the file is replaced by this one's once they are
  // made, as is a damaged one.
  if (damaged)
    Log::Warning("front end: the cache file " + file_.string() +
                 " is damaged; what it held is made anew");
}

const CachedData* DriverCache::Find(uint64_t key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

void DriverCache::Put(uint64_t key, uint32_t format, std::string bytes) {
  if (file_.empty()) return;
  entries_[key] = {format, made_.emplace_back(std::move(bytes))};
  changed_ = true;
}

void DriverCache::Erase(uint64_t key) {
  changed_ = entries_.erase(key) > 0 || changed_;
}

void DriverCache::Save() {
  if (file_.empty() || !changed_) return;
  changed_ = false;
  std::string error;
  if (!WriteTextFileAtomic(file_, SerializeDriverCache(driver_, entries_), &error))
    Log::Warning("front end: cannot keep the cache file: " + error);
}

void ProgramCache::Load() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  usable_ = file_.usable() && formats > 0;
}

unsigned ProgramCache::Find(std::string_view vertex, std::string_view fragment) {
  if (!usable_) return 0;
  const uint64_t key = CacheKey({vertex, fragment});
  const CachedData* binary = file_.Find(key);
  if (!binary) return 0;
  const GLuint program = glCreateProgram();
  glProgramBinary(program, binary->format, binary->bytes.data(),
                  static_cast<GLsizei>(binary->bytes.size()));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  // The driver may refuse what it made earlier (after an update of its own): compiled anew.
  glDeleteProgram(program);
  file_.Erase(key);
  return 0;
}

void ProgramCache::Prepare(unsigned program) const {
  if (usable_) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(std::string_view vertex, std::string_view fragment, unsigned program) {
  if (!usable_) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::string binary(static_cast<size_t>(length), '\0');
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;
  binary.resize(static_cast<size_t>(written));
  file_.Put(CacheKey({vertex, fragment}), format, std::move(binary));
}

}  // namespace gf::desktop
