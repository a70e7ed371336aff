// Floating-point text under one set of names. The libc++ of the browser build's compiler has
// std::from_chars and std::to_chars for integers only; there the C library stands in, with the
// same results for the JSON numbers and floats this game reads and writes.
#pragma once

#include <charconv>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace gf {

// Reads the double that [first, last) spells, as std::from_chars does.
inline std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  const char* stop = first + (end - text.c_str());
  if (stop == first) return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc{}};
#endif
}

// Writes the shortest text that reads back as `value`, as std::to_chars does.
inline std::to_chars_result WriteShortestFloat(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  // The fewest significant digits that read back as the same float.
  for (int digits = 1; digits <= 9; ++digits) {
    const int n = std::snprintf(first, last - first, "%.*g", digits, static_cast<double>(value));
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    if (std::strtof(first, nullptr) == value || digits == 9) return {first + n, std::errc{}};
  }
  return {last, std::errc::value_too_large};
#endif
}

}  // namespace gf
