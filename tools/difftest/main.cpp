// difftest: plays random modules of a format through our engine and through
// the reference player (openmpt123) and compares what is heard. A run is a
// format, a tracker, a first seed and a count; one seed is one module. Each
// difference is shrunk and written out with the command that reproduces it.
//
// Exit status: 0 when every module agreed or differed as listed, 1
// otherwise, 2 for a usage error, 3 when the reference player is missing.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "calibrate.h"
#include "expected.h"
#include "grammar.h"
#include "judge.h"
#include "read_all.h"
#include "render.h"

namespace {

struct Options {
  std::string format = "xm", tracker, out;
  uint64_t seed = 1;
  int count = 100, jobs = 1, budget = 150, shrinkFirst = INT_MAX;
  bool verbose = false, checkTrackers = false, calibrate = false;
  std::vector<std::string> expect;  // --expect, any number of lists
  std::vector<std::string> cases;   // --cases: playback case folders for the calibration
  std::string file;                 // --file: one module to compare
};

int Usage() {
  fprintf(
      stderr,
      "usage: difftest [--format xm|mod|s3m|it] [--tracker ID] [--seed N] [--count N] [-j N]\n"
      "                [--shrink STEPS] [--shrink-first N] [--expect LIST] [--out DIR] [-v]\n"
      "       difftest --check-trackers [--out DIR]\n"
      "       difftest --calibrate [--format F] [--seed N] [--count N] [-j N] [--cases DIR...]\n"
      "  --tracker ID      the saving tracker (see the README); default the format's own\n"
      "  --shrink STEPS    judgements a shrink may take (default 150, 0 = no shrinking)\n"
      "  --shrink-first N  shrink only the first N differences (by seed)\n"
      "  --expect LIST     differences expected, one a line: FORMAT TRACKER SEED|RULE reason\n"
      "                    (may be given more than once)\n"
      "  --out DIR         where differences are written (default: beside the program)\n");
  return 2;
}

bool Parse(int argc, char **argv, Options &o) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "-v") o.verbose = true;
    else if (a.size() > 2 && a.compare(0, 2, "-j") == 0) o.jobs = std::max(1, atoi(a.c_str() + 2));
    else if (a == "--check-trackers") o.checkTrackers = true;
    else if (a == "--calibrate") o.calibrate = true;
    else if (!v) return false;
    else if (a == "--format") o.format = argv[++i];
    else if (a == "--tracker") o.tracker = argv[++i];
    else if (a == "--seed") o.seed = strtoull(argv[++i], nullptr, 10);
    else if (a == "--count") o.count = atoi(argv[++i]);
    else if (a == "-j") o.jobs = std::max(1, atoi(argv[++i]));
    else if (a == "--shrink") o.budget = atoi(argv[++i]);
    else if (a == "--shrink-first") o.shrinkFirst = atoi(argv[++i]);
    else if (a == "--expect") o.expect.push_back(argv[++i]);
    else if (a == "--out") o.out = argv[++i];
    else if (a == "--file") o.file = argv[++i];
    else if (a == "--cases")
      while (i + 1 < argc && argv[i + 1][0] != '-') o.cases.push_back(argv[++i]);
    else return false;
  }
  return o.count >= 0 && FindTracker(o.format, o.tracker);
}

// The folder beside the program, which is in the build tree.
std::string DefaultOut() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string path = n > 0 ? std::string(exe, size_t(n)) : "./difftest";
  return path.substr(0, path.find_last_of('/')) + "/runs";
}

// Each profile's first module through the reference's --info: does it take
// the file for the tracker meant?
int CheckTrackers(const std::string &out) {
  int wrong = 0;
  for (const TrackerProfile &t : Trackers()) {
    MwModule m = GenerateModule(t, 1);
    std::string path = out + "/check-" + t.id + "." + t.format;
    WriteFile(path, WriteModule(t.format, m));
    std::string command = "openmpt123 --info '" + path + "' 2>/dev/null";
    std::string said;
    if (FILE *p = popen(command.c_str(), "r")) {
      char line[512];
      while (fgets(line, sizeof line, p))
        if (!strncmp(line, "Tracker....: ", 13)) said = line + 13;
      pclose(p);
    }
    said = said.substr(0, said.find('\n'));
    bool ok = said == t.reference;
    wrong += !ok;
    printf("%s %-4s %-11s %s%s\n", ok ? "ok   " : "WRONG", t.format, t.id, said.c_str(),
           ok ? "" : (std::string(" (meant: ") + t.reference + ")").c_str());
    remove(path.c_str());
  }
  printf("%d of %zu trackers recognised as meant\n", int(Trackers().size()) - wrong,
         Trackers().size());
  return wrong ? 1 : 0;
}

// One module file through both players: its verdict.
int CompareFile(const std::string &path, const std::string &out) {
  std::vector<uint8_t> bytes;
  std::string format = path.substr(path.find_last_of('.') + 1);
  for (char &c : format) c = char(tolower(c));
  if (!ReadAll(path.c_str(), bytes) || !FindTracker(format, "")) {
    fprintf(stderr, "difftest: %s: not a module file to compare\n", path.c_str());
    return 2;
  }
  Audio ours, reference;
  if (!RenderReference(bytes, format, out + "/compare." + format, reference)) {
    fprintf(stderr, "difftest: %s: the reference did not render it\n", path.c_str());
    return 1;
  }
  bool loaded = RenderOurs(bytes, ours);
  Verdict v = Compare(ours, reference);
  printf("%s %s: %s%s%s\n", v.differ || !loaded ? "DIFFER" : "agree", path.c_str(),
         loaded ? v.what.c_str() : "not loaded", v.what.empty() ? "" : ": ", Describe(v).c_str());
  return v.differ || !loaded ? 1 : 0;
}

// A difference that goes once a rule of the list is taken out of the module
// is that rule's alone: its reason, else null.
const std::string *DiffersByRuleAlone(const std::map<std::string, std::string> &expected,
                                      const TrackerProfile &t, const MwModule &m,
                                      const std::string &scratch) {
  for (const ExpectedRule &r : kExpectedRules) {
    auto listed = expected.find(ExpectedKey(t.format, t.id, r.name));
    MwModule without = m;
    if (listed == expected.end() || !r.takeOut(without)) continue;
    Outcome o = JudgeModule(without, t.format, scratch);
    if (o.ran && !o.verdict.differ) return &listed->second;
  }
  return nullptr;
}

std::string ReproCommand(const Options &o, const TrackerProfile &t, uint64_t seed) {
  return "difftest --format " + o.format + " --tracker " + t.id + " --seed " +
         std::to_string(seed) + " --count 1 -v";
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  if (!Parse(argc, argv, o)) return Usage();
  if (!HaveReference()) {
    fprintf(stderr, "difftest: openmpt123 is missing: scripts/setup.sh installs it\n");
    return 3;
  }
  if (o.out.empty()) o.out = DefaultOut();
  mkdir(o.out.c_str(), 0755);
  if (o.checkTrackers) return CheckTrackers(o.out);
  if (!o.file.empty()) return CompareFile(o.file, o.out);
  const TrackerProfile &t = *FindTracker(o.format, o.tracker);
  if (o.calibrate) return Calibrate(t, o.seed, o.count, o.jobs, o.cases, o.out);

  std::map<std::string, std::string> expected;
  for (const std::string &list : o.expect) ReadExpected(list.c_str(), expected);
  std::vector<Outcome> outcomes(size_t(o.count));
  std::vector<const std::string *> ruled(size_t(o.count));  // differs by a listed rule alone
  std::atomic<int> next{0}, done{0}, differing{0};
  auto work = [&]() {
    for (int i; (i = next++) < o.count;) {
      uint64_t seed = o.seed + uint64_t(i);
      Case c{&t, seed, o.out + "/" + o.format + "-" + t.id + "-" + std::to_string(seed)};
      MwModule m = GenerateModule(t, seed);
      std::string scratch = o.out + "/scratch-" + std::to_string(seed) + "." + o.format;
      Outcome &out = outcomes[size_t(i)];
      out = JudgeModule(m, o.format, scratch);
      bool listed = expected.count(ExpectedKey(o.format, t.id, seed));
      if (out.ran && out.verdict.differ && !listed)
        ruled[size_t(i)] = DiffersByRuleAlone(expected, t, m, scratch);
      if (out.ran && out.verdict.differ && !ruled[size_t(i)]) {
        int turn = differing++;
        ShrinkAndWrite(c, m, out, listed || turn >= o.shrinkFirst ? 0 : o.budget,
                       ReproCommand(o, t, seed));
      }
      if (++done % 100 == 0) fprintf(stderr, "difftest: %d of %d\n", int(done), o.count);
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < o.jobs; j++) threads.emplace_back(work);
  for (std::thread &th : threads) th.join();

  int agree = 0, differ = 0, asExpected = 0, failedRuns = 0;
  for (int i = 0; i < o.count; i++) {
    uint64_t seed = o.seed + uint64_t(i);
    const Outcome &out = outcomes[size_t(i)];
    auto listed = expected.find(ExpectedKey(o.format, t.id, seed));
    const std::string *reason = listed != expected.end() ? &listed->second : ruled[size_t(i)];
    const char *mark;
    if (!out.ran) {
      mark = "ERROR", failedRuns++;
    } else if (!reason) {
      mark = out.verdict.differ ? "DIFFER" : "agree";
      (out.verdict.differ ? differ : agree)++;
    } else if (out.verdict.differ) {
      mark = "xdiff", asExpected++;
    } else {
      mark = "XAGREE", differ++;  // listed, yet agrees: take it off the list
    }
    if (!o.verbose && out.ran && (!strcmp(mark, "agree") || !strcmp(mark, "xdiff"))) continue;
    printf("%-6s %s %s seed %llu: %s%s%s", mark, o.format.c_str(), t.id, (unsigned long long)seed,
           out.ran ? out.verdict.what.c_str() : "the reference did not render it",
           out.verdict.what.empty() ? "" : ": ", out.ran ? Describe(out.verdict).c_str() : "");
    if (out.ran && out.verdict.differ && !ruled[size_t(i)])
      printf("\n       -> %s/%s-%s-%llu (shrunk in %d steps: %s)", o.out.c_str(), o.format.c_str(),
             t.id, (unsigned long long)seed, out.judged, out.shrunk.what.c_str());
    if (reason) printf(" [expected: %s]", reason->c_str());
    printf("\n");
  }
  if (failedRuns) printf("difftest: %d modules the reference did not render\n", failedRuns);
  printf("difftest: %s %s seeds %llu..%llu: %d expected to differ\n", o.format.c_str(), t.id,
         (unsigned long long)o.seed, (unsigned long long)(o.seed + uint64_t(o.count) - 1),
         asExpected);
  printf("%d agree, %d differ\n", agree, differ);
  return differ || failedRuns ? 1 : 0;
}
