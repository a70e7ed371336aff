// The benchmarks' start: Google Benchmark's own, with the machine and its load in the context
// printed above the figures (and in its JSON), since a figure means little without them.
#include <benchmark/benchmark.h>

#include "platform/machine.h"

int main(int argc, char** argv) {
  benchmark::AddCustomContext("machine", gf::MachineSummary(gf::DescribeMachine()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
