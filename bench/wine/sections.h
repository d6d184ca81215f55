// The figures measured under Wine, one function each; each prints its lines
// and fails fatally (through GoogleTest) when it could not measure.
#pragma once
#include <string>

struct BenchPrograms {
  std::string program;      // drvcap.exe
  std::string emptyDialog;  // the yardstick: an empty dialog of the same size
  std::string steps;        // the program's start-up steps, timed one by one
};

// Process start to a visible dialog, the program and the empty dialog in
// turn; `programMedian` gets the program's median in seconds.
void MeasureStartUp(const BenchPrograms& programs, int runs, double& programMedian);

// What each start-up step costs, with and without the tune; the remainder
// of `programMedian` is what lies outside the steps.
void MeasureStartUpSteps(const BenchPrograms& programs, int runs, double programMedian);

// Close request to process end, with and without the tune.
void MeasureClose(const BenchPrograms& programs, int runs);

// CPU time of the program and of the wineserver while the tune plays.
void MeasurePlayback(const BenchPrograms& programs, int seconds);
