#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "launch.h"
#include "sections.h"
#include "stats.h"

void MeasureStartUp(const BenchPrograms& programs, int runs, double& programMedian) {
  std::vector<double> program, empty;
  for (int i = 0; i < runs; ++i) {
    // Turn about, so neither always starts right after the other's close.
    for (bool isEmpty : {i % 2 == 0, i % 2 != 0}) {
      MusicRun run;
      ASSERT_NO_FATAL_FAILURE(LaunchBenchRun(run, isEmpty ? programs.emptyDialog : programs.program,
                                             BenchFolder(isEmpty ? "start-empty" : "start-program"),
                                             Tune::Shipped));
      double seconds = 0;
      ASSERT_NO_FATAL_FAILURE(TimeToDialog(run, seconds));
      (isEmpty ? empty : program).push_back(seconds);
      ASSERT_NO_FATAL_FAILURE(CloseBenchRun(run));
    }
  }
  Spread ours = SpreadOf(program), theirs = SpreadOf(empty);
  programMedian = ours.median;
  printf("start-up, process start to visible dialog:\n");
  printf("  drvcap.exe    %s\n", Milliseconds(ours).c_str());
  printf("  empty dialog  %s\n", Milliseconds(theirs).c_str());
  printf("  ratio of medians %.2f\n", theirs.median > 0 ? ours.median / theirs.median : 0.0);
}
