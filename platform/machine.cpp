/*
 * Collects the processor model, core counts and load averages from the system, and formats them as
 * one line. A source that gives no answer leaves a marker value instead of stopping the program.
 */
#include "platform/machine.h"

#include <sched.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string_view>
#include <thread>

namespace gf {

namespace {

std::string ProcessorModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    constexpr std::string_view kKey = "model name";
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind(kKey, 0) != 0) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t start = line.find_first_not_of(" \t", colon + 1);
    if (start != std::string::npos) return line.substr(start);
  }
  return "unknown";
}

unsigned UsableCores() {
  // Process id 0 asks about the calling thread; a result of 0 cores means the query failed.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return 0;
}

}  // namespace

MachineInfo DescribeMachine() {
  MachineInfo machine;
  machine.processor = ProcessorModel();
  machine.cores = std::thread::hardware_concurrency();
  machine.usable = UsableCores();
  // Fewer than three averages counts as none, so MachineSummary need test only the first.
  if (getloadavg(machine.load, 3) != 3) machine.load[0] = machine.load[1] = machine.load[2] = -1;
  return machine;
}

std::string MachineSummary(const MachineInfo& machine) {
  char load[64] = "unknown";
  if (machine.load[0] >= 0)
    std::snprintf(load, sizeof load, "%.2f %.2f %.2f", machine.load[0], machine.load[1],
                  machine.load[2]);
  return machine.processor + ", " + std::to_string(machine.cores) + " cores (" +
         std::to_string(machine.usable) + " usable), load " + load;
}

}  // namespace gf
