// What a benchmark says about the machine it ran on, so that figures taken on different machines,
// or on one machine at busier and quieter moments, are not compared as if alike.
#pragma once

#include <string>

namespace gf {

struct MachineInfo {
  std::string processor;          // the model, as the system names it; "unknown" where it does not
  unsigned cores = 0;             // the machine's processors
  unsigned usable = 0;            // of them, those this program may run on (fewer when pinned)
  double load[3] = {-1, -1, -1};  // the load averages over 1, 5 and 15 minutes; -1 unknown
};

MachineInfo DescribeMachine();
// One line: "AMD EPYC, 15 cores (1 usable), load 1.20 0.90 0.75".
std::string MachineSummary(const MachineInfo& machine);

}  // namespace gf
