// See judge.h.
#include "judge.h"

#include <sys/stat.h>

#include <cstdio>

#include "dump.h"
#include "grammar.h"
#include "render.h"
#include "shrink.h"

Outcome JudgeModule(const MwModule &m, const std::string &format, const std::string &scratch) {
  Outcome o;
  std::vector<uint8_t> bytes = WriteModule(format, m);
  Audio ours, reference;
  if (!RenderReference(bytes, format, scratch, reference)) return o;
  remove(scratch.c_str());
  o.ran = true;
  o.oursLoaded = RenderOurs(bytes, ours);
  o.verdict = Compare(ours, reference);
  if (!o.oursLoaded) o.verdict.differ = true, o.verdict.what = "not loaded";
  return o;
}

namespace {

// The kind of difference a shrink keeps: the most telling one the verdict
// names. A level difference comes last, as any note at all keeps it.
std::string KindToKeep(const Verdict &v) {
  for (const char *kind : {"not loaded", "pitch", "envelope", "length", "level"})
    if (v.what.find(kind) != std::string::npos) return kind;
  return v.what;
}

}  // namespace

void ShrinkAndWrite(const Case &c, const MwModule &m, Outcome &o, int budget,
                    const std::string &command) {
  const std::string format = c.tracker->format, ext = "." + format;
  mkdir(c.dir.c_str(), 0755);
  const std::string scratch = c.dir + "/scratch" + ext;
  const std::string kind = KindToKeep(o.verdict);
  MwModule small = m;
  if (budget > 0 && o.oursLoaded)
    small = Shrink(
        m, format,
        [&](const MwModule &candidate) {
          Outcome t = JudgeModule(candidate, format, scratch);
          return t.ran && t.verdict.differ && t.verdict.what.find(kind) != std::string::npos;
        },
        budget, &o.judged);
  std::vector<uint8_t> original = WriteModule(format, m), shrunk = WriteModule(format, small);
  WriteFile(c.dir + "/original" + ext, original);
  WriteFile(c.dir + "/shrunk" + ext, shrunk);
  Audio ours, reference;
  RenderOurs(shrunk, ours);
  RenderReference(shrunk, format, c.dir + "/shrunk" + ext, reference);
  WriteWav(c.dir + "/ours.wav", ours);
  WriteWav(c.dir + "/reference.wav", reference);
  o.shrunk = Compare(ours, reference);
  FILE *f = fopen((c.dir + "/repro.txt").c_str(), "w");
  if (!f) return;
  fprintf(f, "%s module of seed %llu, as %s (%s) saves it\n", format.c_str(),
          (unsigned long long)c.seed, c.tracker->id, c.tracker->reference);
  fprintf(f, "original: %s: %s\n", o.verdict.what.c_str(), Describe(o.verdict).c_str());
  fprintf(f, "shrunk in %d steps: %s: %s\n", o.judged, o.shrunk.what.c_str(),
          Describe(o.shrunk).c_str());
  fprintf(f, "\nreproduce: %s\n", command.c_str());
  fprintf(f, "this one:  difftest --file shrunk%s\n", ext.c_str());
  fprintf(f, "ours:      modrender shrunk%s ours.wav\n", ext.c_str());
  fprintf(f, "reference: %s > reference.f32\n\n", ReferenceCommand(format, "shrunk" + ext).c_str());
  fprintf(f, "%s", DumpModule(small, format).c_str());
  fclose(f);
}
