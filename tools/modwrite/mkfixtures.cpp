// mkfixtures OUTDIR: writes a few small modules for fuzz seeds and benchmarks.
#include <cstdio>
#include <string>

#include "modwrite.h"

static bool Save(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

static MwModule EnvelopeXm() {
  MwModule m;
  m.name = "fixture xm";
  m.channels = 4;
  MwInstrument lead = LoopedInstrument(SquareWave(32, 64), true);
  lead.volume = {{{0, 64}, {8, 40}, {24, 48}, {40, 0}}, true, 1, 1, 2};
  lead.panning = {{{0, 16}, {16, 48}}, true, -1, 0, 1};
  lead.fadeout = 1024;
  lead.vibType = 0, lead.vibSweep = 8, lead.vibDepth = 4, lead.vibRate = 16;
  MwInstrument bass = LoopedInstrument(SineWave(64, 64));
  bass.samples[0].pingPong = true;
  bass.samples[0].relativeNote = -12;
  m.instruments = {lead, bass};
  m.patterns.push_back(ParsePattern(4,
                                    "C-4 01 .. 000|C-3 02 40 ...|--- .. .. ...|--- .. .. G40\n"
                                    "--- .. .. 037|--- .. .. A04|E-4 01 .. 000|\n"
                                    "--- .. .. 102|\n"
                                    "=== .. .. ...|G-3 02 .. 305|--- .. .. 447|--- .. .. H02\n"
                                    "--- .. .. ...|--- .. .. 300|--- .. .. E91|--- .. .. P11\n"
                                    "D-4 01 .. R34|--- .. .. K00|--- .. .. EC2|C-5 01 .. ED2\n"
                                    "--- .. .. ...|--- .. .. T21|--- .. .. X13|--- .. .. E61\n"
                                    "--- .. .. ...|--- .. .. F04|--- .. .. L10|--- .. .. B01\n"));
  m.patterns.push_back(ParsePattern(4,
                                    "A-4 01 8F 0C3|F-3 02 C8 ...|--- .. .. ...|--- .. .. ...\n"
                                    "--- .. .. E42|--- .. .. 714|--- .. .. EE1|--- .. .. D00\n"));
  m.orders = {0, 1, 0};
  m.restart = 1;
  return m;
}

static MwModule Mod(int channels, const std::string &signature) {
  MwModule m;
  m.name = "fixture mod";
  m.channels = channels;
  m.signature = signature;
  m.linear = false;
  m.instruments.push_back(LoopedInstrument(SquareWave(32, 64)));
  MwInstrument oneShot;
  oneShot.samples.push_back(MwSample{});
  oneShot.samples[0].data = SineWave(20, 2000);
  oneShot.samples[0].finetune = -32;
  m.instruments.push_back(oneShot);
  std::string rows;
  const char *notes[] = {"C-4 01 .. 000", "E-4 02 .. 320", "G-4 01 .. 447", "--- .. .. A02",
                         "C-5 02 .. 903", "--- .. .. E93", "--- .. .. 104", "--- .. .. F07"};
  for (int row = 0; row < 16; row++) {
    for (int ch = 0; ch < channels; ch++) {
      rows += ch ? "|" : "";
      rows += notes[(row + ch) % 8];
    }
    rows += "\n";
  }
  m.patterns.push_back(ParsePattern(channels, rows.c_str()));
  m.patterns.push_back(ParsePattern(channels, "C-3 01 .. C20\n--- .. .. D00\n"));
  m.orders = {0, 1};
  return m;
}

static MwModule ScreamS3m() {
  MwModule m;
  m.name = "fixture s3m";
  m.channels = 4;
  m.linear = false;
  MwInstrument lead = LoopedInstrument(SquareWave(32, 64), true);
  lead.samples[0].rate = 16726;
  MwInstrument oneShot;
  oneShot.samples.push_back(MwSample{});
  oneShot.samples[0].data = SineWave(20, 2000);
  m.instruments = {lead, oneShot, MwInstrument{}};  // the last has no sample, like an AdLib slot
  m.patterns.push_back(ParsePattern(4,
                                    "C-4 01 .. A04|C-3 02 30 ...|--- .. .. ...|E-4 01 .. SD2\n"
                                    "--- .. .. D04|--- .. .. K00|E-4 01 .. J37|--- .. .. I21\n"
                                    "--- .. .. EF2|G-3 02 .. G08|--- .. .. Q42|--- .. .. SC3\n"
                                    "^^^ .. .. ...|--- .. .. H46|C-5 03 .. R34|--- .. .. X40\n"
                                    "D-4 01 .. SB0|--- .. .. U44|--- .. .. V30|--- .. .. S82\n"
                                    "--- .. .. SB1|--- .. .. FE3|--- .. .. T80|--- .. .. O04\n"));
  m.patterns.push_back(ParsePattern(4, "A-4 01 .. SE1|F-3 02 .. C02\n--- .. .. D0F\n"));
  m.orders = {0, 1, 0};
  return m;
}

// Instruments with envelopes, a new note action, a sustain loop and
// compressed samples, so the fuzz seeds reach the decompressor.
static MwModule ImpulseIt() {
  MwModule m = EnvelopeXm();
  m.name = "fixture it";
  m.instruments[0].newNoteAction = 1;
  m.instruments[0].duplicateCheck = 1;
  m.instruments[0].pitch = {{{0, 32}, {10, 40}, {20, 24}}, true, -1, 0, 2};
  m.instruments[0].volume.sustainEnd = 2;
  m.instruments[0].samples[0].itCompression = 214;
  MwSample &bass = m.instruments[1].samples[0];
  bass.itCompression = 215;
  bass.sustainStart = 4, bass.sustainLength = 40, bass.sustainPingPong = true;
  m.patterns.push_back(ParsePattern(4,
                                    "C-5 01 40 M30|C-4 02 .. N02|--- .. .. W01|E-4 01 C4 S74\n"
                                    "D-5 01 .. S70|~~~ .. .. ...|^^^ .. .. ...|--- .. 65 C08\n"
                                    "E-5 01 F3 S7B|G-3 02 75 ...|--- .. 95 P10|--- .. .. SA1\n"
                                    "=== .. .. T02|--- .. .. O80|--- .. .. V60|--- .. .. S63\n"));
  m.orders = {0, 2, 1};
  return m;
}

// Every voice through the resonant filter: a filter envelope, the
// instruments' cutoff and resonance, Zxx and embedded macros.
static MwModule FilteredIt() {
  MwModule m = ImpulseIt();
  m.name = "fixture filters";
  m.instruments[0].filterEnvelope = true;
  m.instruments[0].filterResonance = 100;
  m.instruments[1].filterCutoff = 40, m.instruments[1].filterResonance = 64;
  m.macros.assign(16 + 128, "");
  m.macros[0] = "F0F000z", m.macros[1] = "F0F001z", m.macros[16] = "F0F00120", m.macros[17] = "FF";
  m.patterns.push_back(ParsePattern(4,
                                    "C-5 01 .. Z30|C-4 02 .. Z60|E-4 01 .. SF1|G-4 02 .. Z80\n"
                                    "--- .. .. Z7F|--- .. .. Z81|--- .. .. Z40|--- .. .. ZFF\n"));
  m.orders = {3, 0, 3, 2};
  return m;
}

// Two AdLib channels beside a sampled one: FM and additive instruments,
// feedback, the waves, slides, retriggers and cuts.
static MwModule AdlibS3m() {
  MwModule m = ScreamS3m();
  m.name = "fixture adlib";
  m.channels = 3;
  m.adlibChannels = 2;
  MwInstrument fm, additive;
  fm.adlib = {0x21, 0x31, 0x10, 0x00, 0xF2, 0xF4, 0x25, 0x35, 1, 0, 0x0C, 0};
  additive.adlib = {0xE2, 0x01, 0x08, 0x84, 0xA3, 0xF5, 0x44, 0x2F, 2, 3, 0x07, 0};
  additive.samples.push_back(MwSample{});
  additive.samples[0].volume = 48, additive.samples[0].rate = 12000;
  m.instruments = {fm, additive, m.instruments[0]};
  m.patterns = {ParsePattern(3,
                             "C-4 01 .. Q02|E-3 02 30 ...|C-4 03 .. ...\n"
                             "--- .. .. G08|--- .. .. H46|--- .. .. SC3\n"
                             "G-4 01 .. G04|^^^ .. .. ...|E-4 03 .. ...\n"
                             "--- .. .. E10|C-5 02 .. SD2|--- .. .. ...\n")};
  m.orders = {0};
  return m;
}

// mkfixtures [--seeds] OUTDIR: the benchmark's fixtures; with --seeds also
// the fuzz seeds that play more than samples.
int main(int argc, char **argv) {
  bool seeds = argc == 3 && std::string(argv[1]) == "--seeds";
  if (argc != 2 && !seeds) {
    fprintf(stderr, "usage: mkfixtures [--seeds] OUTDIR\n");
    return 2;
  }
  std::string dir = argv[argc - 1];
  MwModule xm = EnvelopeXm(), four = Mod(4, "M.K."), eight = Mod(8, "8CHN"), fifteen = Mod(4, "");
  MwModule s3m = ScreamS3m(), it = ImpulseIt(), filters = FilteredIt(), adlib = AdlibS3m();
  for (const MwModule *m : {&xm, &four, &eight, &fifteen, &s3m, &it, &filters, &adlib})
    for (const MwPattern &p : m->patterns)
      if (p.cells.empty()) {
        fprintf(stderr, "mkfixtures: a fixture pattern does not parse\n");
        return 1;
      }
  bool ok =
      Save(dir + "/envelopes.xm", WriteXm(xm)) && Save(dir + "/four.mod", WriteMod(four)) &&
      Save(dir + "/eight.mod", WriteMod(eight)) && Save(dir + "/fifteen.mod", WriteMod(fifteen)) &&
      Save(dir + "/effects.s3m", WriteS3m(s3m)) && Save(dir + "/instruments.it", WriteIt(it)) &&
      Save(dir + "/filters.it", WriteIt(filters));
  if (ok && seeds) ok = Save(dir + "/adlib.s3m", WriteS3m(adlib));
  if (!ok) fprintf(stderr, "mkfixtures: cannot write to %s\n", dir.c_str());
  return ok ? 0 : 1;
}
