#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/float_chars.h"

namespace gf {

namespace {

constexpr size_t kMaxDescribedChars = 60;

bool Fail(std::string* why, const std::string& expected, const nlohmann::json& value) {
  if (why) *why = "expected " + expected + ", found " + DescribeJsonValue(value);
  return false;
}

bool FitsInt(double d) {
  return d >= static_cast<double>(std::numeric_limits<int>::min()) &&
         d <= static_cast<double>(std::numeric_limits<int>::max());
}

// Reads each element with the scalar reader; the list is only taken when every element fits.
template <typename Element>
bool ReadList(const nlohmann::json& value, std::vector<Element>& out, const char* expected,
              std::string* why) {
  if (!value.is_array()) return Fail(why, expected, value);
  std::vector<Element> elements;
  elements.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    Element element{};
    std::string elementWhy;
    if (!ReadJsonValue(value[i], element, &elementWhy)) {
      if (why) *why = "element " + std::to_string(i) + ": " + elementWhy;
      return false;
    }
    elements.push_back(std::move(element));
  }
  out = std::move(elements);
  return true;
}

// The power of ten of the leading digit of a JSON number token ("1e999" -> 999, "0.05" -> -2), or
// nullopt for zero. The exponent saturates far beyond any double, so it cannot overflow either.
std::optional<long long> LeadingPowerOfTen(std::string_view token) {
  constexpr long long kSaturated = 1'000'000;
  size_t i = token.starts_with('-') ? 1 : 0;
  long long digitsBeforePoint = 0;
  long long digitIndex = 0;
  std::optional<long long> firstNonZero;
  bool afterPoint = false;
  for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
    if (token[i] == '.') {
      afterPoint = true;
      continue;
    }
    if (!afterPoint) ++digitsBeforePoint;
    if (token[i] != '0' && !firstNonZero) firstNonZero = digitIndex;
    ++digitIndex;
  }
  if (!firstNonZero) return std::nullopt;
  long long exponent = 0;
  bool negative = false;
  if (i < token.size()) ++i;  // the 'e'
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  for (; i < token.size(); ++i) exponent = std::min(kSaturated, exponent * 10 + (token[i] - '0'));
  return digitsBeforePoint - 1 - *firstNonZero + (negative ? -exponent : exponent);
}

// True for a number token too large for a double. from_chars says "out of range" for overflow and
// underflow alike; an underflow reads as zero, as any JSON reader takes it, so only a token whose
// leading digit stands at a positive power of ten counts.
bool OverflowsDouble(std::string_view token) {
  double value = 0;
  const char* last = token.data() + token.size();
  const auto [end, ec] = gf::ReadDouble(token.data(), last, value);
  if (ec != std::errc::result_out_of_range || end != last) return false;
  const std::optional<long long> power = LeadingPowerOfTen(token);
  return power && *power > 0;
}

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The end of the string literal whose opening quote is at `open` (past its closing quote).
size_t SkipString(std::string_view text, size_t open) {
  size_t i = open + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

// `text` with every number too large for a double replaced by the largest double of its sign,
// or nullopt when there is none (the common case, which copies nothing).
std::optional<std::string> ClampOverflowingNumbers(std::string_view text) {
  std::optional<std::string> clamped;
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      i = SkipString(text, i);
      continue;
    }
    if (text[i] != '-' && (text[i] < '0' || text[i] > '9')) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    const std::string_view token = text.substr(i, end - i);
    if (OverflowsDouble(token)) {
      if (!clamped) clamped.emplace();
      clamped->append(text.substr(copied, i - copied));
      clamped->append(token.starts_with('-') ? "-1.7976931348623157e308"
                                             : "1.7976931348623157e308");
      copied = end;
    }
    i = end;
  }
  if (clamped) clamped->append(text.substr(copied));
  return clamped;
}

// Compact JSON text of `value`, stopping once `out` is longer than `limit`. Each level of nesting
// adds at least one character before descending, so the recursion never goes deeper than `limit`.
void AppendBounded(const nlohmann::json& value, std::string& out, size_t limit) {
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  if (out.size() > limit) return;
  if (!value.is_structured()) {
    out += value.dump(-1, ' ', false, kReplace);
    return;
  }
  const bool isObject = value.is_object();
  out += isObject ? '{' : '[';
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (out.size() > limit) return;
    if (!first) out += ',';
    first = false;
    if (isObject) out += nlohmann::json(it.key()).dump(-1, ' ', false, kReplace) + ':';
    AppendBounded(*it, out, limit);
  }
  out += isObject ? '}' : ']';
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string* error) {
  // The parser would stop at a NUL as at the end of the text and drop whatever follows it; no JSON
  // text holds one, so the text is not JSON.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    if (error) *error = "a NUL byte at offset " + std::to_string(nul);
    return false;
  }
  const std::optional<std::string> clamped = ClampOverflowingNumbers(text);
  try {
    out = nlohmann::json::parse(clamped ? std::string_view(*clamped) : text);
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

double ShortestFloat(float f) {
  if (!std::isfinite(f)) return 0.0;
  char text[32];
  const auto written = gf::WriteShortestFloat(text, text + sizeof text, f);
  double result = 0.0;
  gf::ReadDouble(text, written.ptr, result);
  return result;
}

bool ReadJsonValue(const nlohmann::json& value, bool& out, std::string* why) {
  if (!value.is_boolean()) return Fail(why, "true or false", value);
  out = value.get<bool>();
  return true;
}

bool ReadJsonValue(const nlohmann::json& value, int& out, std::string* why) {
  constexpr const char* kExpected = "an integer within int range";
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      return Fail(why, kExpected, value);
    out = static_cast<int>(u);
    return true;
  }
  if (value.is_number_integer()) {
    const auto i = value.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      return Fail(why, kExpected, value);
    out = static_cast<int>(i);
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || !FitsInt(d)) return Fail(why, kExpected, value);
    out = static_cast<int>(d);
    return true;
  }
  return Fail(why, kExpected, value);
}

bool ReadJsonValue(const nlohmann::json& value, float& out, std::string* why) {
  constexpr const char* kExpected = "a number within float range";
  if (!value.is_number()) return Fail(why, kExpected, value);
  const double d = value.get<double>();
  const auto f = static_cast<float>(d);
  if (!std::isfinite(d) || !std::isfinite(f)) return Fail(why, kExpected, value);
  out = f;
  return true;
}

bool ReadJsonValue(const nlohmann::json& value, std::string& out, std::string* why) {
  if (!value.is_string()) return Fail(why, "a string", value);
  out = value.get_ref<const std::string&>();
  return true;
}

bool ReadJsonValue(const nlohmann::json& value, std::vector<int>& out, std::string* why) {
  return ReadList(value, out, "a list of integers", why);
}

bool ReadJsonValue(const nlohmann::json& value, std::vector<std::string>& out, std::string* why) {
  return ReadList(value, out, "a list of strings", why);
}

std::string DescribeJsonValue(const nlohmann::json& value) {
  // What ParseJsonText makes of a number too large for a double.
  if (value.is_number_float() && std::abs(value.get<double>()) == DBL_MAX)
    return "a number beyond the range of a double";
  std::string text;
  AppendBounded(value, text, kMaxDescribedChars);
  if (text.size() > kMaxDescribedChars) {
    size_t cut = kMaxDescribedChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
    text = text.substr(0, cut) + "...";
  }
  return std::string(value.type_name()) + " " + text;
}

}  // namespace gf
