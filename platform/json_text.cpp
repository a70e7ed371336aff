#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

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

}  // namespace

double ShortestFloat(float f) {
  if (!std::isfinite(f)) return 0.0;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double result = 0.0;
  std::from_chars(text, written.ptr, result);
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
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kMaxDescribedChars) {
    size_t cut = kMaxDescribedChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
    text = text.substr(0, cut) + "...";
  }
  return std::string(value.type_name()) + " " + text;
}

}  // namespace gf
