// Summaries of repeated measurements.
#pragma once
#include <string>
#include <vector>

struct Spread {
  double median = 0, min = 0, max = 0;
  size_t runs = 0;
};

// Median (the mean of the middle two for an even count), min and max; all 0
// for no values.
Spread SpreadOf(std::vector<double> values);

// "median 123 ms (min 110, max 140; 10 runs)" for values in seconds.
std::string Milliseconds(const Spread& spread);
