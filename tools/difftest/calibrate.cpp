// See calibrate.h.
#include "calibrate.h"

#include <dirent.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "grammar.h"
#include "read_all.h"
#include "render.h"
#include "song.h"

namespace {

// A change of one rule-relevant thing in a module; false when the module
// has no place for it. `base` may be changed too, so both share the context.
using Mutation = std::function<bool(Rng &, const std::string &, MwModule &base, MwModule &changed)>;

// Indices rather than pointers, so a place found in one module also names the same cell in its
// copy. `cell` counts row by row: with 4 channels, cell 11 is row 2, channel 3.
struct Place {
  size_t pattern, cell;
};

// The cells `want` accepts, of the patterns the orders play.
std::vector<Place> Cells(const MwModule &m, const std::function<bool(const MwCell &)> &want) {
  std::vector<Place> places;
  // Walking the orders, not the patterns, leaves out cells that no order reaches. A pattern
  // ordered twice is listed twice, so its cells are twice as likely to be drawn.
  for (uint8_t o : m.orders)
    if (o < m.patterns.size())
      for (size_t i = 0; i < m.patterns[o].cells.size(); i++)
        if (want(m.patterns[o].cells[i])) places.push_back({o, i});
  return places;
}

// Instrument 1 is the one GenerateModule redraws until its first sample is long enough to be
// heard. The bound is 96, not 97, so that a note raised by one semitone stays a pitch and does not
// become 97, a release.
bool Sounding(const MwCell &c) { return c.note && c.note < 96 && c.instrument == 1; }

// The number a cell stores for an effect: S3M and IT count letters from A = 10, so 'D' gives 13
// and 'S' gives 28. The other formats use `xm` as it is.
int Effect(const std::string &format, char letter, int xm) {
  return format == "s3m" || format == "it" ? 9 + (letter - 'A' + 1) : xm;
}

struct Kind {
  const char *name;
  Mutation mutate;
};

// What one kind of change gave.
struct Tally {
  // Atomic because all workers count into the same tally; `lock` guards only `verdicts`. Pairs in
  // `silent` are part of `tried` but leave no verdict.
  std::atomic<int> tried{0}, flagged{0}, silent{0};
  std::mutex lock;
  std::vector<Verdict> verdicts;  // of the pairs whose renders differ at all
};

// The share of verdicts whose envelope or spectrum figure passes each limit.
void PrintShares(const char *name, const std::vector<Verdict> &v) {
  printf("  %-36s", name);
  for (double limit : {0.02, 0.05, 0.1, 0.2}) {
    int env = 0, spec = 0;
    for (const Verdict &x : v) env += x.envelope > limit, spec += x.spectrum > limit;
    // Prints envelope share, then spectrum share. With 3 of 12 verdicts above 0.05 in envelope,
    // the first figure after ">0.05" is 25%. An empty list prints zeros instead of dividing by
    // zero.
    printf(" >%.2f: %3.0f%%/%3.0f%%", limit, v.empty() ? 0.0 : 100.0 * env / double(v.size()),
           v.empty() ? 0.0 : 100.0 * spec / double(v.size()));
  }
  for (double db : {0.5, 1.0, 2.0, 3.0}) {
    int n = 0;
    for (const Verdict &x : v) n += x.decibels > db;
    printf(" >%.1fdB %3.0f%%", db, v.empty() ? 0.0 : 100.0 * n / double(v.size()));
  }
  printf("\n");
}

// One generator serves all kinds of a seed in table order, so a kind inserted in the middle, or
// one that draws more often, changes the random picks of the kinds after it.
const Kind kKinds[] = {
    {"a note a semitone up",
     [](Rng &r, const std::string &, MwModule &, MwModule &c) {
       auto places = Cells(c, Sounding);
       if (places.empty()) return false;
       Place p = places[size_t(r.Below(int(places.size())))];
       c.patterns[p.pattern].cells[p.cell].note++;
       return true;
     }},
    {"a volume slide one step a tick more",
     [](Rng &r, const std::string &format, MwModule &b, MwModule &c) {
       // The slide needs a sounding note to act on, and it is written into the base too, so the
       // pair differs in the slide's strength and not in whether there is one.
       auto places = Cells(b, Sounding);
       if (places.empty()) return false;
       Place p = places[size_t(r.Below(int(places.size())))];
       MwPattern &pat = b.patterns[p.pattern];
       int row = int(p.cell) / pat.channels, ch = int(p.cell) % pat.channels;
       // Down by 2 a tick over four rows, against down by 3.
       for (int k = row + 1; k < std::min(pat.rows, row + 5); k++) {
         MwCell &cell = pat.At(k, ch);
         cell = MwCell{};
         cell.effect = uint8_t(Effect(format, 'D', 10)), cell.param = 0x02;
       }
       // The copy must come after the base has its slides; from here only the parameters differ. A
       // note in row 10 gets them in rows 11 to 14, or fewer near the pattern's end.
       c = b;
       for (int k = row + 1; k < std::min(pat.rows, row + 5); k++)
         c.patterns[p.pattern].At(k, ch).param = 0x03;
       // A note in the last row has no row after it to slide in, so the pair would be identical
       // and is refused.
       return row + 1 < pat.rows;
     }},
    {"a note a tick late",
     [](Rng &r, const std::string &format, MwModule &, MwModule &c) {
       // Only cells with a free effect column, since the delay would otherwise also remove an
       // effect and the pair would differ in two things.
       auto places = Cells(c, [](const MwCell &cell) { return Sounding(cell) && !cell.effect; });
       if (places.empty()) return false;
       Place p = places[size_t(r.Below(int(places.size())))];
       MwCell &cell = c.patterns[p.pattern].cells[p.cell];
       cell.effect = uint8_t(Effect(format, 'S', 14)), cell.param = 0xD1;
       return true;
     }},
    {"one effect parameter changed",
     [](Rng &r, const std::string &, MwModule &, MwModule &c) {
       auto places = Cells(c, [](const MwCell &cell) { return cell.effect != 0; });
       if (places.empty()) return false;
       Place p = places[size_t(r.Below(int(places.size())))];
       MwCell &cell = c.patterns[p.pattern].cells[p.cell];
       // Adding 1 to 255 modulo 256 can never give the old value back: 0xF0 plus 0x20 wraps to
       // 0x10.
       cell.param = uint8_t(cell.param + r.Range(1, 255));
       return true;
     }},
    {"one cell cleared",
     [](Rng &r, const std::string &, MwModule &, MwModule &c) {
       auto places = Cells(c, [](const MwCell &cell) { return cell.note || cell.effect; });
       if (places.empty()) return false;
       Place p = places[size_t(r.Below(int(places.size())))];
       c.patterns[p.pattern].cells[p.cell] = MwCell{};
       return true;
     }},
};

constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// Exact equality of samples, stricter than Compare: it tells a change with no effect on the render
// from one the measure misses.
bool Same(const Audio &a, const Audio &b) { return a.samples == b.samples; }

// The playback cases: left (the player) against right (the tracker), each as both sides.
void Cases(const std::vector<std::string> &dirs) {
  int agree = 0, differ = 0;
  for (const std::string &dir : dirs) {
    DIR *d = opendir(dir.c_str());
    if (!d) continue;
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::vector<uint8_t> file;
      Audio both, left, right;
      if (!ReadAll((dir + "/" + e->d_name).c_str(), file) || !RenderOurs(file, both)) continue;
      for (size_t i = 0; i < both.Frames(); i++) {
        // Each side is doubled into a stereo render of its own, as samples are interleaved in
        // pairs: frames L0 R0 L1 R1 become L0 L0 L1 L1 and R0 R0 R1 R1.
        left.samples.insert(left.samples.end(), 2, both.samples[2 * i]);
        right.samples.insert(right.samples.end(), 2, both.samples[2 * i + 1]);
      }
      Verdict v = Compare(left, right);
      (v.differ ? differ : agree)++;
      if (v.differ)
        printf("  case %s/%s: %s: %s\n", dir.c_str(), e->d_name, v.what.c_str(),
               Describe(v).c_str());
    }
    closedir(d);
  }
  printf("playback cases, left against right: %d agree, %d differ\n", agree, differ);
}

}  // namespace

int Calibrate(const TrackerProfile &t, uint64_t seed, int count, int jobs,
              const std::vector<std::string> &caseDirs, const std::string &) {
  const std::string format = t.format;
  std::atomic<int> next{0}, rampDiffer{0}, rampTried{0};
  std::mutex rampLock;
  Tally tallies[kKindCount];
  std::vector<Verdict> rampVerdicts;
  auto work = [&]() {
    // The atomic increment hands each index to one worker. The module and its mutations follow
    // from the seed alone, so the counts do not depend on `jobs`; only the order of verdicts and
    // printed lines does.
    for (int i; (i = next++) < count;) {
      MwModule m = GenerateModule(t, seed + uint64_t(i));
      Audio plain, ramped;
      std::vector<uint8_t> bytes = WriteModule(format, m);
      if (RenderOurs(bytes, plain) && RenderOurs(bytes, ramped, SONG_RAMPS)) {
        rampTried++;
        Verdict v = Compare(plain, ramped);
        {
          std::lock_guard<std::mutex> hold(rampLock);
          rampVerdicts.push_back(v);
        }
        if (v.differ) {
          rampDiffer++;
          printf("  ramping seed %llu: %s: %s\n", (unsigned long long)(seed + uint64_t(i)),
                 v.what.c_str(), Describe(v).c_str());
        }
      }
      Rng r(seed + uint64_t(i) + 77);
      for (size_t n = 0; n < kKindCount; n++) {
        const Kind &k = kKinds[n];
        Tally &tally = tallies[n];
        // Fresh copies for each kind, so that changes do not pile up from one kind to the next.
        MwModule base = m, changed = m;
        if (!k.mutate(r, format, base, changed)) continue;
        Audio a, b;
        if (!RenderOurs(WriteModule(format, base), a) ||
            !RenderOurs(WriteModule(format, changed), b))
          continue;
        tally.tried++;
        if (Same(a, b)) {
          tally.silent++;  // the change is not heard at all
          continue;
        }
        Verdict v = Compare(a, b);
        if (v.differ) tally.flagged++;
        std::lock_guard<std::mutex> hold(tally.lock);
        tally.verdicts.push_back(v);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; j++) threads.emplace_back(work);
  // All workers must have ended before the tallies are read, as the printing below takes no locks.
  for (std::thread &th : threads) th.join();
  printf("%s %s seeds %llu..%llu\n", format.c_str(), t.id, (unsigned long long)seed,
         (unsigned long long)(seed + uint64_t(count) - 1));
  printf("with and without ramping: %d of %d differ\n", int(rampDiffer), int(rampTried));
  for (size_t n = 0; n < kKindCount; n++) {
    Tally &k = tallies[n];
    // Silent pairs are left out of the rate, as no measure could tell them apart. With 200 tried,
    // 20 silent and 135 flagged, it prints 135 of 180, 75.0 %.
    int heard = k.tried - k.silent;
    printf("%-38s flagged %4d of %4d that change the render (%5.1f %%), %d changed nothing\n",
           kKinds[n].name, int(k.flagged), heard, heard ? 100.0 * k.flagged / heard : 0.0,
           int(k.silent));
  }
  printf("shares of envelope/spectrum figures past each limit:\n");
  PrintShares("with and without ramping", rampVerdicts);
  for (size_t n = 0; n < kKindCount; n++) PrintShares(kKinds[n].name, tallies[n].verdicts);
  if (!caseDirs.empty()) Cases(caseDirs);
  return 0;
}
