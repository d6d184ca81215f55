// See expected.h.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "expected.h"

std::string ExpectedKey(const std::string &format, const std::string &tracker, uint64_t seed) {
  return format + " " + tracker + " " + std::to_string(seed);
}

std::string ExpectedKey(const std::string &format, const std::string &tracker,
                        const std::string &rule) {
  return format + " " + tracker + " " + rule;
}

namespace {

// Takes out every cell of `effect` (XM numbering) whose parameter, masked,
// is `param`.
bool TakeOutEffect(MwModule &m, uint8_t effect, uint8_t mask, uint8_t param) {
  bool any = false;
  for (MwPattern &p : m.patterns)
    for (MwCell &c : p.cells)
      if (c.effect == effect && (c.param & mask) == param) c.effect = c.param = 0, any = true;
  return any;
}

// F00 stops the song in ProTracker and FT2; made 000 it does nothing.
bool TakeOutSpeedZero(MwModule &m) { return TakeOutEffect(m, 15, 0xFF, 0x00); }

// E8x: nothing in FT2, which lists no E8x.
bool TakeOutE8x(MwModule &m) { return TakeOutEffect(m, 14, 0xF0, 0x80); }

// Yxy: nothing in ST3, which has no panbrello.
bool TakeOutPanbrello(MwModule &m) { return TakeOutEffect(m, 34, 0x00, 0x00); }

// A loop from the start over 8 frames or fewer of a longer sample in a
// 4-channel MOD (the reference plays the sample once through): made no loop.
bool TakeOutShortStartLoops(MwModule &m) {
  bool any = false;
  for (MwInstrument &ins : m.instruments)
    for (MwSample &s : ins.samples)
      if (m.channels == 4 && s.loopStart == 0 && s.loopLength >= 2 && s.loopLength <= 8 &&
          s.loopLength < s.data.size())
        s.loopLength = 0, any = true;
  return any;
}

}  // namespace

const ExpectedRule kExpectedRules[4] = {{"F00", TakeOutSpeedZero},
                                        {"E8x", TakeOutE8x},
                                        {"loop8", TakeOutShortStartLoops},
                                        {"Yxy", TakeOutPanbrello}};

void ReadExpected(const char *path, std::map<std::string, std::string> &list) {
  FILE *f = path ? fopen(path, "r") : nullptr;
  if (!f) return;
  char line[1024], format[16], tracker[32], rule[16];
  unsigned long long seed;
  int used;
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    const char *p = line + strspn(line, " \t");
    if (!*p || *p == '#') continue;
    if (sscanf(p, "%15s %31s %llu %n", format, tracker, &seed, &used) == 3)
      list[ExpectedKey(format, tracker, seed)] = p + used;
    else if (sscanf(p, "%15s %31s %15s %n", format, tracker, rule, &used) == 3)
      for (const ExpectedRule &r : kExpectedRules)
        if (!strcmp(rule, r.name)) list[ExpectedKey(format, tracker, rule)] = p + used;
  }
  fclose(f);
}
