#include "app/FrameBenchmark.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "platform/desktop/Desktop.h"
#include "platform/machine.h"
#include "platform/startup_trace.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of every thread of the program (the renderer's own threads included), in
// milliseconds: on a busy machine it shows the work a frame took better than the wall clock.
double ProcessorMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The value below which `share` of the sorted times fall (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
  const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

int RunFrameBenchmark(const std::string& script, int frames, ScenarioRunner& runner,
                      gf::desktop::Frontend& window, std::ostream& out, std::ostream& err) {
  std::ifstream file(script);
  if (!file) {
    err << "glimmerfort: cannot read script " << script << "\n";
    return 2;
  }
  // Read before this program's own work adds to the load.
  const gf::MachineInfo machine = gf::DescribeMachine();
  // The first frame the player would see: drawn once before the scene is set up.
  window.Present(0);
  window.Finish();
  const double firstFrameMs = gf::MillisecondsSinceProgramStart();
  gf::StartupMark("first frame shown");
  // The frames that bring the rest of the picture in are a start's, not the scene's; the first
  // that draws it whole, with what its programs cost on a machine's first start, is timed apart.
  while (!window.drawsEverything()) window.Present(0);
  window.Present(0);
  window.Finish();
  const double wholePictureMs = gf::MillisecondsSinceProgramStart();

  // Setting the scene up draws nothing (a long script would otherwise take minutes), but the
  // window follows it, so that its own animations are where they would be.
  bool drawing = false;
  runner.SetAfterFrame([&] {
    window.PollEvents();
    if (drawing)
      window.Present(ScenarioRunner::kFrameSeconds);
    else
      window.Follow(ScenarioRunner::kFrameSeconds);
  });
  for (std::string line; std::getline(file, line) && !runner.stopped();) {
    const std::string answer = runner.Execute(line);
    if (answer.find("\"ok\":false") != std::string::npos) err << "glimmerfort: " << answer << "\n";
  }

  // The clips are made once the whole picture is shown, about half a second of a core: a player
  // who comes to the scene has long heard them, but a scene set up without drawing comes in
  // milliseconds, and its first frames would share their two cores with the synthesis.
  window.WaitForSound();
  drawing = true;
  std::vector<double> times, processor;
  times.reserve(static_cast<size_t>(frames));
  processor.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames && !runner.stopped(); ++i) {
    const auto start = Clock::now();
    const double startProcessor = ProcessorMilliseconds();
    runner.RunFrame();
    window.Finish();
    times.push_back(Milliseconds(Clock::now() - start));
    processor.push_back(ProcessorMilliseconds() - startProcessor);
  }
  runner.Finish();
  const glm::ivec2 drawn = window.drawnSize();
  const gf::desktop::WindowSettings wanted;
  if (drawn != glm::ivec2(wanted.width, wanted.height))
    err << "glimmerfort: the frames were drawn at " << drawn.x << "x" << drawn.y << ", not "
        << wanted.width << "x" << wanted.height << " (the window was fitted to the screen)\n";
  if (times.empty()) {
    err << "glimmerfort: no frame was drawn\n";
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::sort(processor.begin(), processor.end());
  const double median = Percentile(times, 0.5);
  nlohmann::ordered_json report{{"frames", times.size()},
                                {"fastest_ms", times.front()},
                                {"median_ms", median},
                                {"p99_ms", Percentile(times, 0.99)},
                                {"fps", 1000.0 / median},
                                {"processor_median_ms", Percentile(processor, 0.5)},
                                {"first_frame_ms", firstFrameMs},
                                {"whole_picture_ms", wholePictureMs},
                                {"width", drawn.x},
                                {"height", drawn.y},
                                {"machine", gf::MachineSummary(machine)}};
  out << report.dump() << "\n";
  return 0;
}
