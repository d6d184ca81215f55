#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "launch.h"
#include "sections.h"
#include "stats.h"

namespace {

// What the close is meant to take: the tape-stop and fade slides with a tune,
// the fixed wait alone without one.
struct CloseCase {
  Tune tune;
  const char* name;
  double intended;
};
constexpr CloseCase kCases[] = {{Tune::Shipped, "with the shipped tune", 0.5},
                                {Tune::None, "without a tune file", 0.3}};

}  // namespace

void MeasureClose(const BenchPrograms& programs, int runs) {
  std::vector<double> times[std::size(kCases)];
  for (int i = 0; i < runs; ++i) {
    for (size_t c = 0; c < std::size(kCases); ++c) {
      MusicRun run;
      ASSERT_NO_FATAL_FAILURE(LaunchBenchRun(run, programs.program, BenchFolder("close"), kCases[c].tune));
      double startUp = 0;
      ASSERT_NO_FATAL_FAILURE(TimeToDialog(run, startUp));
      Sleep(1000);  // the output is past its start and plays steadily
      DWORD status = 0;
      double seconds = TimeClose(run.program, run.program.dialog, nullptr, status);
      ASSERT_NE(status, STILL_ACTIVE) << "the program did not end after a close request";
      times[c].push_back(seconds);
    }
  }
  printf("close, WM_CLOSE to the dialog until the process has ended (paced capture):\n");
  for (size_t c = 0; c < std::size(kCases); ++c) {
    Spread spread = SpreadOf(times[c]);
    printf("  %-22s %s; intended %.0f ms, median %+.0f ms over it\n", kCases[c].name,
           Milliseconds(spread).c_str(), kCases[c].intended * 1000, (spread.median - kCases[c].intended) * 1000);
  }
}
