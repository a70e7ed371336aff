/*
 * Turns each JSON command line into calls on the engine and its scene, and the outcome into one
 * JSON answer. Run feeds lines to Execute, which parses them and passes the object to Dispatch,
 * and from there to a handler. Handlers refuse bad input by throwing CommandError, which Execute
 * turns into an answer with ok false, so a bad line does not end the run. Game time moves only
 * where RunFrame is called. The methods share stopped_: Finish sets it, and from then on frame
 * loops end and commands are refused.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/GameState.h"
#include "app/ServicesState.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "standins/LocalAds.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Carries a refusal from wherever it is found up to Execute, which copies the message into the
// answer. It has no std::exception base, so a catch for that type would miss it.
struct CommandError {
  std::string message;
};

ordered_json Ok() {
  return ordered_json{{"ok", true}};
}

// The reference points into `command`, which must outlive it. A key given as null counts as
// present, so callers still have to check the type.
const json& Arg(const json& command, const char* key) {
  auto it = command.find(key);
  if (it == command.end()) throw CommandError{std::string("missing argument \"") + key + "\""};
  return *it;
}

double NumberArg(const json& command, const char* key) {
  const json& v = Arg(command, key);
  if (!v.is_number() || !std::isfinite(v.get<double>()))
    throw CommandError{std::string("argument \"") + key + "\" must be a number"};
  return v.get<double>();
}

// The fallback comes back unchecked against the range, which lets a caller pass an impossible
// count such as -1 to tell a missing argument from a zero.
int CountArg(const json& command, const char* key, int fallback, int limit) {
  if (!command.contains(key)) return fallback;
  const json& v = command[key];
  // 2.0 is refused, since it parses as a floating-point number. The range is tested as a long long
  // before the narrowing to int, so a huge count is refused rather than wrapped.
  if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > limit)
    throw CommandError{std::string("argument \"") + key + "\" must be a whole number from 0 to " +
                       std::to_string(limit)};
  return v.get<int>();
}

bool Shown(const gf::GameObject& o) {
  return o.activeInHierarchy();
}

}  // namespace

void ScenarioRunner::RunFrame() {
  if (stopped_) return;
  engine_.RunFrame(kFrameSeconds);
  // The hook runs before the quit test: the last frame is still drawn, and a quit the hook asks
  // for, as when the window is closed, takes effect in this same frame.
  if (afterFrame_) afterFrame_();
  if (engine_.quitRequested()) Finish();
}

void ScenarioRunner::Finish() {
  if (stopped_) return;
  // Set before Quit, so that a call coming back here while the engine quits returns at once and
  // Quit is not sent again.
  stopped_ = true;
  engine_.Quit();
}

std::string ScenarioRunner::Execute(const std::string& line) {
  if (line.find_first_not_of(" \t\r\n") == std::string::npos) return {};
  ordered_json answer;
  try {
    const json command = json::parse(line);
    if (!command.is_object()) throw CommandError{"a command must be a JSON object"};
    const json& verb = Arg(command, "do");
    if (!verb.is_string()) throw CommandError{"\"do\" must name a command"};
    // Tested after the line's form, so a malformed line gets its own error even once the app has
    // quit.
    if (stopped_) throw CommandError{"the app has quit"};
    answer = Dispatch(verb.get<std::string>(), command);
  } catch (const json::exception& e) {
    answer = {{"ok", false}, {"error", std::string("not JSON: ") + e.what()}};
  } catch (const CommandError& e) {
    answer = {{"ok", false}, {"error", e.message}};
  }
  // An indent of -1 keeps the answer on one line. Text that is not valid UTF-8 gets replacement
  // characters; the default handler would throw here, outside the try.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

ordered_json ScenarioRunner::Dispatch(const std::string& verb, const json& command) {
  gf::Scene& scene = engine_.scene();
  // The listener hears the command before its arguments are checked, so one that is then refused
  // has been passed on too.
  if (commandListener_ && (verb == "set" || verb == "ads" || verb == "games" || verb == "state"))
    commandListener_(command);
  if (verb == "frames") {
    const int n = CountArg(command, "n", -1, 10'000'000);
    if (n < 0) throw CommandError{"missing argument \"n\""};
    // A quit part-way ends the loop early and the answer is still ok; the next command is the one
    // refused.
    for (int i = 0; i < n && !stopped_; ++i) RunFrame();
    return Ok();
  }
  if (verb == "advance") {
    const double seconds = NumberArg(command, "seconds");
    if (seconds < 0 || seconds > 1e6) throw CommandError{"\"seconds\" must be from 0 to 1e6"};
    // Rounds up to whole frames: 0.5 seconds is 30 frames, 0.51 is 30.6 and so 31. Taking off 1e-9
    // keeps a quotient that rounding left a hair above 30 from costing an extra frame. Zero
    // seconds runs none.
    const auto n = static_cast<long long>(std::ceil(seconds / kFrameSeconds - 1e-9));
    for (long long i = 0; i < n && !stopped_; ++i) RunFrame();
    return Ok();
  }
  if (verb == "press") return Press(command);
  if (verb == "joystick") {
    const float x = static_cast<float>(NumberArg(command, "x"));
    const float y = command.contains("y") ? static_cast<float>(NumberArg(command, "y")) : 0.0f;
    // Only sets the touch; no frame runs until a later command such as `frames` or `advance`.
    scene.input().SetTouch(true, {x, y});
    return Ok();
  }
  if (verb == "release") {
    scene.input().Release();
    return Ok();
  }
  if (verb == "app") return AppEvent(command);
  if (verb == "set") return Set(command);
  if (verb == "state") return {{"ok", true}, {"state", DumpState(engine_, screenRectOf_)}};
  if (verb == "screenshot") {
    const json& file = Arg(command, "file");
    if (!file.is_string() || file.get<std::string>().empty())
      throw CommandError{"\"file\" must be a file name"};
    if (!screenshot_) throw CommandError{"screenshots need a window; this run is headless"};
    std::string error;
    if (!screenshot_(file.get<std::string>(), &error)) throw CommandError{error};
    return Ok();
  }
  if (verb == "ads") return Ads(command);
  if (verb == "games") {
    std::string error;
    if (!SetGamesBehaviour(scene, command, &error)) throw CommandError{error};
    return Ok();
  }
  throw CommandError{"unknown command \"" + verb + "\""};
}

ordered_json ScenarioRunner::Press(const json& command) {
  const json& name = Arg(command, "control");
  if (!name.is_string()) throw CommandError{"\"control\" must be a name"};
  const int times = CountArg(command, "times", 1, 1000);
  // A control may stand on more than one screen under one name: the one shown is meant.
  gf::GameObject* control = engine_.scene().Find(name.get<std::string>());
  // This second lookup lets a control that exists but is hidden be answered with "not visible"
  // below instead of as an unknown name.
  if (!control) control = engine_.scene().FindAny(name.get<std::string>());
  if (!control) throw CommandError{"no control named \"" + name.get<std::string>() + "\""};
  auto* button = control->GetComponent<gf::UiButton>();
  auto* toggle = control->GetComponent<gf::UiToggle>();
  if (!button && !toggle) throw CommandError{"\"" + control->name + "\" is not a control"};
  if (!Shown(*control)) throw CommandError{"not visible"};
  // A click can hide the control (or quit the app); the later clicks of the same frame then
  // miss it, and the answer says how many landed.
  int clicked = 0;
  // Visibility is tested again before each click: with `times` 5 and a control that hides on its
  // second click, the loop ends with `clicked` at 2.
  for (; clicked < times && !stopped_ && Shown(*control); ++clicked) {
    if (button) button->Click();
    if (toggle) toggle->Click();
    // No frame runs between clicks to notice a quit request, so it is acted on here, which also
    // ends the loop.
    if (engine_.quitRequested()) Finish();
  }
  ordered_json answer = Ok();
  // A single press needs no count, since the checks above ensure that it lands. `times` 0 is
  // accepted and answers with 0.
  if (times != 1) answer["clicked"] = clicked;
  return answer;
}

ordered_json ScenarioRunner::AppEvent(const json& command) {
  const json& event = Arg(command, "event");
  // A value that is not a string becomes empty text, matches no event and ends in the same error
  // as an unknown name.
  const std::string e = event.is_string() ? event.get<std::string>() : "";
  if (e == "pause") {
    engine_.SendApplicationPause(true);
  } else if (e == "resume") {
    engine_.SendApplicationPause(false);
  } else if (e == "quit") {
    Finish();
  } else if (e == "back") {
    engine_.scene().input().PressBack();
    // The frame gives the game a chance to handle the back press before the app quits. Finish
    // follows whatever the game did with it, and does nothing if the frame already quit.
    RunFrame();
    Finish();
  } else {
    throw CommandError{"\"event\" must be pause, resume, quit or back"};
  }
  return Ok();
}

// An argument left out takes its default, ready and finished, not the value of an earlier command.
// Both are checked before Simulate, so a refused command changes nothing.
ordered_json ScenarioRunner::Ads(const json& command) {
  auto* ads = engine_.scene().FindComponent<LocalAds>();
  if (!ads) throw CommandError{"this scene has no advertising service"};
  bool ready = true;
  if (command.contains("ready")) {
    if (!command["ready"].is_boolean()) throw CommandError{"\"ready\" takes true or false"};
    ready = command["ready"].get<bool>();
  }
  AdShowResult result = AdShowResult::Finished;
  if (command.contains("result")) {
    const json& r = command["result"];
    const std::string name = r.is_string() ? r.get<std::string>() : "";
    if (name == "finished") {
      result = AdShowResult::Finished;
    } else if (name == "skipped") {
      result = AdShowResult::Skipped;
    } else if (name == "failed") {
      result = AdShowResult::Failed;
    } else {
      throw CommandError{"\"result\" must be finished, skipped or failed"};
    }
  }
  ads->Simulate(ready, result);
  return Ok();
}

ordered_json ScenarioRunner::Set(const json& command) {
  const json& path = Arg(command, "path");
  const json& value = Arg(command, "value");
  if (!path.is_string()) throw CommandError{"\"path\" must be a text"};
  const std::string p = path.get<std::string>();
  std::string error;
  bool done = false;
  if (p.starts_with("record.")) {
    // 7 is the length of "record." and 5 below that of "game.", so "game.x" hands on "x".
    done = SetGameDataField(DataManager::Instance().gameData(), p.substr(7), value, &error);
  } else if (p.starts_with("game.")) {
    done = SetGameValue(GameManager::Instance(), p.substr(5), value, &error);
  } else {
    error = "\"path\" must start with record. or game.";
  }
  if (!done) throw CommandError{error};
  return Ok();
}

void ScenarioRunner::Run(std::istream& in, std::ostream& out) {
  std::string line;
  // stopped_ is tested first, so that after a quit the loop does not wait for another line on an
  // open input.
  while (!stopped_ && std::getline(in, line)) {
    const std::string answer = Execute(line);
    if (answer.empty()) continue;
    out << answer << '\n';
    // Flushed per answer, so a program driving this through a pipe can read each one before
    // sending its next command.
    out.flush();
  }
  Finish();
}

bool ScenarioRunner::ScriptReadable(const std::string& script, std::string* why) {
  if (script == "-") return true;
  // A directory opens as a stream on Linux and then reads as empty: a silent run of nothing.
  std::error_code ec;
  // With the error code given, a missing path yields false instead of an exception and is left to
  // the open test below.
  if (std::filesystem::is_directory(script, ec)) {
    *why = "it is a directory";
    return false;
  }
  if (!std::ifstream(script)) {
    *why = std::generic_category().message(errno);
    return false;
  }
  return true;
}

int ScenarioRunner::RunScript(const std::string& script, std::istream& stdinStream,
                              std::ostream& out, std::ostream& err) {
  if (script == "-") {
    Run(stdinStream, out);
    return 0;
  }
  std::string why;
  std::ifstream file;
  if (ScriptReadable(script, &why)) file.open(script);
  if (!file) {
    err << "glimmerfort: cannot read script " << script << ": "
        << (why.empty() ? "cannot open it" : why) << "\n";
    return 2;
  }
  Run(file, out);
  return 0;
}
