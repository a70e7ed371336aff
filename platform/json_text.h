// JSON text helpers: floats written the way a person would write them, and typed reads that
// say what was wrong instead of throwing.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace gf {

// A double whose shortest decimal text is the shortest text that reads back to `f`, so a
// single-precision 0.6 is written as `0.6` rather than `0.6000000238418579`. JSON has no NaN or
// infinity: a non-finite `f` gives 0 and the caller decides how to warn.
double ShortestFloat(float f);

// Typed reads. On a match `out` is set and true returned; otherwise `out` is left alone, the
// reason goes to `why` (if given) and false is returned. Integers accept whole-number floats
// within int range; floats accept integers but nothing outside the finite float range; lists
// are all-or-nothing.
bool ReadJsonValue(const nlohmann::json& value, bool& out, std::string* why);
bool ReadJsonValue(const nlohmann::json& value, int& out, std::string* why);
bool ReadJsonValue(const nlohmann::json& value, float& out, std::string* why);
bool ReadJsonValue(const nlohmann::json& value, std::string& out, std::string* why);
bool ReadJsonValue(const nlohmann::json& value, std::vector<int>& out, std::string* why);
bool ReadJsonValue(const nlohmann::json& value, std::vector<std::string>& out, std::string* why);

// Parses JSON text without throwing. A number beyond the range of a double (`1e999`) is valid
// JSON that no double can hold; it reads as the largest double of its sign, which no int or float
// reader accepts, so the one value is refused instead of the whole text. False, with the reason
// in `error`, only for text that is not JSON (a NUL byte anywhere included).
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string* error);

// The value as short JSON text for a message ("string \"abc\"", "number 1.5"); long values are
// cut so one bad entry cannot flood the log, and nesting of any depth is described without
// descending further than the cut.
std::string DescribeJsonValue(const nlohmann::json& value);

}  // namespace gf
