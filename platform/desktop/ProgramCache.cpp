/*
 * Keeps linked GL programs in a file, so that a later run can skip compiling them. Load comes
 * first, with a GL context current, and decides whether the cache is usable; the other methods do
 * nothing when it is not. Find returns a ready program or 0; after a 0 the caller compiles,
 * calling Prepare before the link and Store after it. Save then writes the file if anything
 * changed.
 */
#include "platform/desktop/ProgramCache.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/log.h"
#include "platform/storage.h"

namespace gf::desktop {

namespace {

// Change this text whenever the layout below changes: a file that opens differently is turned down
// before the rest is read.
constexpr std::string_view kMagic = "glimmerfort programs 1\n";

// FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
uint64_t Fnv(std::string_view data, uint64_t hash = 14695981039346656037ull) {
  // Passing an earlier result as `hash` carries on from it, as if the two texts were one.
  for (const char c : data) {
    // The cast keeps the result the same whether plain char is signed or not.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

template <typename T>
void Put(std::string* out, T value) {
  char bytes[sizeof value];
  // Bytes go out in the machine's own order, and Reader::Get copies them back the same way.
  std::memcpy(bytes, &value, sizeof value);
  out->append(bytes, sizeof value);
}

void PutText(std::string* out, std::string_view text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out->append(text);
}

// Reads from the front of a byte string; any read past its end fails the whole reader.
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
  // The result is a view into the reader's data, so it must be copied to outlive it.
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
  // glGetString may return null, from which a string cannot be made.
  return text ? text : "";
}

}  // namespace

uint64_t ProgramKey(std::string_view vertex, std::string_view fragment) {
  // The zero byte marks where the vertex source ends: without it "ab" + "c" and "a" + "bc" would
  // share a key. Its length is given because a view made from the bare literal would be empty.
  return Fnv(fragment, Fnv(std::string_view("\0", 1), Fnv(vertex)));
}

// The magic line, the driver, the programs, and a checksum of all that before it.
std::string SerializeProgramCache(std::string_view driver,
                                  const std::map<uint64_t, ProgramBinary>& programs) {
  std::string out(kMagic);
  PutText(&out, driver);
  Put(&out, static_cast<uint32_t>(programs.size()));
  for (const auto& [key, program] : programs) {
    Put(&out, key);
    Put(&out, program.format);
    PutText(&out, program.bytes);
  }
  // The hash is computed before Put appends it, so it covers everything but itself.
  Put(&out, Fnv(out));
  return out;
}

// `damaged` starts out true, so a return before the last entry is checked reports damage. A sound
// file from another driver also gives no programs, but with `damaged` false.
std::optional<std::map<uint64_t, ProgramBinary>> ParseProgramCache(std::string_view data,
                                                                   std::string_view driver,
                                                                   bool* damaged) {
  *damaged = true;
  // The size check keeps the subtraction below from wrapping round.
  if (!data.starts_with(kMagic) || data.size() < kMagic.size() + sizeof(uint64_t))
    return std::nullopt;
  const std::string_view body = data.substr(0, data.size() - sizeof(uint64_t));
  uint64_t checksum = 0;
  std::memcpy(&checksum, data.data() + body.size(), sizeof checksum);
  if (checksum != Fnv(body)) return std::nullopt;
  Reader in(body.substr(kMagic.size()));
  std::string_view madeBy;
  uint32_t count = 0;
  if (!in.GetText(&madeBy) || !in.Get(&count)) return std::nullopt;
  std::map<uint64_t, ProgramBinary> programs;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t key = 0;
    ProgramBinary program;
    std::string_view bytes;
    if (!in.Get(&key) || !in.Get(&program.format) || !in.GetText(&bytes)) return std::nullopt;
    program.bytes = bytes;
    programs[key] = std::move(program);
  }
  // Bytes left over mean that the count and the contents disagree.
  if (!in.done()) return std::nullopt;
  *damaged = false;
  if (madeBy != driver) return std::nullopt;
  return programs;
}

ProgramCache::ProgramCache(std::filesystem::path file) : file_(std::move(file)) {}

void ProgramCache::Load() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // A driver may support program binaries in principle and yet offer no format for them.
  usable_ = !file_.empty() && formats > 0;
  if (!usable_) return;
  // Binaries suit the driver that made them, so a change in any of these four strings sets the
  // stored ones aside.
  driver_ = GlText(GL_VENDOR) + "\n" + GlText(GL_RENDERER) + "\n" + GlText(GL_VERSION) + "\n" +
            GlText(GL_SHADING_LANGUAGE_VERSION);
  if (!FileExists(file_)) return;
  std::string error;
  const auto data = ReadTextFile(file_, &error);
  if (!data) {
    Log::Warning("front end: cannot read the shader cache: " + error);
    return;
  }
  bool damaged = false;
  if (auto programs = ParseProgramCache(*data, driver_, &damaged)) programs_ = std::move(*programs);
  // Another driver's programs are of no use: the file is replaced by this one's once they are
  // compiled, as is a damaged one.
  if (damaged)
    Log::Warning("front end: the shader cache " + file_.string() +
                 " is damaged; the shaders are compiled and the cache made anew");
}

// The returned program belongs to the caller; the cache keeps just the bytes.
unsigned ProgramCache::Find(std::string_view vertex, std::string_view fragment) {
  if (!usable_) return 0;
  const auto found = programs_.find(ProgramKey(vertex, fragment));
  if (found == programs_.end()) return 0;
  const ProgramBinary& binary = found->second;
  const GLuint program = glCreateProgram();
  glProgramBinary(program, binary.format, binary.bytes.data(),
                  static_cast<GLsizei>(binary.bytes.size()));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  // The driver may refuse what it made earlier (after an update of its own): compiled anew.
  glDeleteProgram(program);
  // Dropped so that it is not tried again, and marked as a change so that Save removes it from the
  // file too.
  programs_.erase(found);
  changed_ = true;
  return 0;
}

void ProgramCache::Prepare(unsigned program) const {
  // The hint takes effect at the next link, so it must be set before linking.
  if (usable_) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(std::string_view vertex, std::string_view fragment, unsigned program) {
  if (!usable_) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  ProgramBinary binary;
  binary.bytes.resize(static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
  if (written <= 0) return;
  // The driver may write fewer bytes than it announced; the unused tail must not be stored.
  binary.bytes.resize(static_cast<size_t>(written));
  binary.format = format;
  programs_[ProgramKey(vertex, fragment)] = std::move(binary);
  changed_ = true;
}

void ProgramCache::Save() {
  if (!usable_ || !changed_) return;
  // Cleared before writing, so a failed write is not repeated until another program changes.
  changed_ = false;
  std::string error;
  if (!WriteTextFileAtomic(file_, SerializeProgramCache(driver_, programs_), &error))
    Log::Warning("front end: cannot keep the shader cache: " + error);
}

}  // namespace gf::desktop
