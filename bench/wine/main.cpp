// Benchmarks of the running program under Wine: start-up against an empty
// dialog, its start-up steps, its close, and its CPU time while it plays.
// Prints figures and judges none of them; the exit status is non-zero only
// when something could not be measured.
//
// The bench script hands over, beside the test helpers' variables:
// DRVCAP_EMPTYDIALOG and DRVCAP_STEPS (Unix paths of the two bench
// programs), DRVCAP_WINESERVER_PID, DRVCAP_CLK_TCK, and optionally
// DRVCAP_BENCH_RUNS (default 10) and DRVCAP_PLAY_SECONDS (default 30).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "paths.h"
#include "sections.h"

namespace {

int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::string Path(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setvbuf(stdout, nullptr, _IONBF, 0);  // figures appear as they are measured
  BenchPrograms programs{ProgramExe(), Path("DRVCAP_EMPTYDIALOG"), Path("DRVCAP_STEPS")};
  int runs = Setting("DRVCAP_BENCH_RUNS", 10);
  int playSeconds = Setting("DRVCAP_PLAY_SECONDS", 30);

  double programStartUp = 0;
  MeasureStartUp(programs, runs, programStartUp);
  if (!testing::Test::HasFatalFailure()) MeasureStartUpSteps(programs, runs, programStartUp);
  if (!testing::Test::HasFatalFailure()) MeasureClose(programs, runs);
  if (!testing::Test::HasFatalFailure()) MeasurePlayback(programs, playSeconds);
  if (testing::Test::HasFatalFailure()) {
    fprintf(stderr, "bench: could not measure (see the failure above)\n");
    return 1;
  }
  return 0;
}
