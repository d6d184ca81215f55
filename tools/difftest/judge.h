// One module through both players: the verdict, and for a difference the
// shrunken module and the files that show it.
#pragma once
#include <string>

#include "measure.h"
#include "modwrite.h"
#include "trackers.h"

struct Case {
  const TrackerProfile *tracker;
  uint64_t seed;
  std::string dir;  // where its files go, under the output folder
};

struct Outcome {
  bool ran = false;  // both renders made (false: the reference failed)
  bool oursLoaded = true;
  Verdict verdict, shrunk;
  int judged = 0;  // shrinking steps judged
};

// Renders the module both ways and compares; `scratch` names a file the
// reference may write.
Outcome JudgeModule(const MwModule &m, const std::string &format, const std::string &scratch);

// Shrinks a differing module (at most `budget` steps, keeping its most
// telling kind of difference: pitch, envelope, length, level) and writes into c.dir: original and
// shrunken module, both players' renders of the shrunken one, and repro.txt with the seed, the
// commands and the shrunken module as text. `command` reproduces the case.
void ShrinkAndWrite(const Case &c, const MwModule &m, Outcome &o, int budget,
                    const std::string &command);
