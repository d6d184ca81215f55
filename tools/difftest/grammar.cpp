// The grammar's module: header values, instruments, order list and
// patterns of notes, instruments, volume columns and effects, weighted so
// that a typical module sounds for a few seconds and every construct
// still turns up often over a few thousand seeds.
#include "grammar_parts.h"

Format FormatOf(const std::string &format) {
  return format == "mod" ? MOD : format == "s3m" ? S3M : format == "it" ? IT : XM;
}

std::vector<uint8_t> WriteModule(const std::string &format, const MwModule &m) {
  switch (FormatOf(format)) {
    case MOD: return WriteMod(m);
    case S3M: return WriteS3m(m);
    case IT: return WriteIt(m);
    default: return WriteXm(m);
  }
}

namespace {

int Channels(Rng &r, const TrackerProfile &t) {
  int lo = t.minChannels, hi = t.maxChannels, c = r.Below(10);
  if (lo == hi) return lo;
  int top = c < 6 ? std::min(hi, 8) : c < 9 ? std::min(hi, 16) : hi;
  return r.Range(lo, std::max(lo, top));
}

int Speed(Rng &r) {
  int c = r.Below(20);
  return c < 14 ? r.Range(3, 8) : c < 16 ? r.Range(1, 2) : c < 19 ? r.Range(9, 31) : 31;
}

int Tempo(Rng &r) {
  int c = r.Below(20);
  return c < 14   ? r.Range(100, 160)
         : c < 16 ? r.Range(32, 60)
         : c < 18 ? r.Range(200, 255)
                  : (c == 18 ? 32 : 255);
}

// A note the instruments can be heard at, now and then one at the edges.
int Note(Rng &r, Format f, int base) {
  if (r.Chance(4)) return f == MOD ? r.Range(25, 84) : r.Range(1, 96);
  int n = base + r.Range(-12, 12);
  return std::max(1, std::min(96, n));
}

// Key off, note cut or note fade, as the format writes them.
int Release(Rng &r, Format f) {
  if (f == IT) return r.Range(97, 99);
  return 97;  // S3M writes it as its note cut
}

bool Sounds(const MwInstrument &ins) {
  return !ins.samples.empty() && ins.samples[0].data.size() >= 256;
}

void FillPattern(Rng &r, Format f, const MwModule &m, PatternContext p, MwPattern &pat,
                 bool first) {
  int count = int(m.instruments.size());
  std::vector<int> current(size_t(m.channels)), base(size_t(m.channels));
  for (int ch = 0; ch < m.channels; ch++) {
    current[size_t(ch)] = r.Range(1, count);
    base[size_t(ch)] = r.Range(37, 66);
  }
  int density = r.Range(15, 45);
  for (int row = 0; row < p.rows; row++)
    for (int ch = 0; ch < m.channels; ch++) {
      MwCell &c = pat.At(row, ch);
      int &ins = current[size_t(ch)];
      if (first && row == 0 && ch == 0) {
        // Every module opens with a note that sounds.
        c.note = uint8_t(base[0]);
        c.instrument = 1;
        ins = 1;
        continue;
      }
      if (r.Chance(density)) {
        c.note = uint8_t(r.Chance(5) ? Release(r, f) : Note(r, f, base[size_t(ch)]));
        int k = r.Below(100);
        if (k < 8) c.instrument = 0;  // a note without an instrument
        else if (k < 14) ins = r.Range(1, count), c.instrument = uint8_t(ins);
        else if (k < 17) c.instrument = uint8_t(count + r.Range(1, 3));  // none such
        else c.instrument = uint8_t(ins);
        if (c.note >= 97 && r.Chance(70)) c.instrument = 0;
      } else if (r.Chance(3)) {
        c.instrument = uint8_t(r.Chance(80) ? ins : r.Range(1, count + 2));  // without a note
      }
      if (r.Chance(f == MOD ? 0 : 18)) c.volume = GenerateVolumeColumn(r, f);
      if (r.Chance(28)) GenerateEffect(r, f, p, c);
      // A change of instrument during a portamento.
      if (c.note && c.note < 97 && IsTonePortamento(f, c) && r.Chance(30))
        c.instrument = uint8_t(r.Range(1, count));
    }
  // Pattern loops need a start to come back to: one in a loop's channel, before it.
  for (int row = 1; row < p.rows; row++)
    for (int ch = 0; ch < m.channels; ch++) {
      MwCell &c = pat.At(row, ch);
      bool loop = (f == MOD || f == XM)
                      ? c.effect == 14 && (c.param >> 4) == 6 && (c.param & 15)
                      : c.effect == 9 + 19 && (c.param >> 4) == 11 && (c.param & 15);
      if (!loop || !r.Chance(70)) continue;
      MwCell &start = pat.At(r.Below(row), ch);
      start.effect = c.effect;
      start.param = uint8_t(c.param & 0xF0);
    }
}

// An AdLib melody instrument: random operator registers, kept audible
// (a fast attack, the carrier loud).
MwInstrument AdlibInstrument(Rng &r) {
  MwInstrument ins;
  for (int i = 0; i < 12; i++) ins.adlib.push_back(uint8_t(r.Below(256)));
  ins.adlib[3] = uint8_t(r.Range(0, 15));  // carrier level: loud
  ins.adlib[4] |= 0xA0;                    // modulator attack fast
  ins.adlib[5] |= 0xC0;                    // carrier attack fast
  ins.adlib[8] &= 3, ins.adlib[9] &= 3;    // waves 0..3
  ins.adlib[10] &= 15;                     // feedback and connection
  ins.adlib[11] = 0;
  MwSample volume;
  volume.volume = r.Range(32, 64);
  ins.samples.push_back(volume);  // gives the volume and C2SPD only
  return ins;
}

// S3M now and then: the first channels AdLib melody channels, their notes
// played by AdLib instruments added at the end. Drawn from a generator of
// its own, so the other modules stay as they were.
void AddAdlib(MwModule &m, uint64_t seed) {
  Rng r(seed * 0xD1B54A32D192ED03ull + 5);
  if (!r.Chance(6)) return;
  m.adlibChannels = r.Range(1, std::min(2, m.channels));
  int first = int(m.instruments.size()) + 1, count = r.Range(1, 2);
  for (int i = 0; i < count; i++) m.instruments.push_back(AdlibInstrument(r));
  for (MwPattern &p : m.patterns)
    for (int row = 0; row < p.rows; row++)
      for (int ch = 0; ch < m.adlibChannels; ch++)
        if (p.At(row, ch).instrument && r.Chance(90))
          p.At(row, ch).instrument = uint8_t(first + r.Below(count));
}

}  // namespace

MwModule GenerateModule(const TrackerProfile &t, uint64_t seed) {
  Format f = FormatOf(t.format);
  Rng r(seed * 0x9E3779B97F4A7C15ull + uint64_t(f) * 0x632BE59BD9B4E019ull + 1);
  MwModule m;
  m.name = "difftest " + std::to_string(seed);
  m.channels = Channels(r, t);
  m.linear = f == XM ? r.Chance(80) : f == IT ? r.Chance(75) : false;
  m.speed = Speed(r);
  m.bpm = Tempo(r);
  if (f == S3M || f == IT) {
    m.globalVolume = r.Chance(80) ? 64 : r.Range(16, 64);
    m.masterVolume = f == IT ? (r.Chance(60) ? 48 : r.Range(16, 128)) : r.Range(16, 127);
  }
  if (f == S3M) {
    m.mono = r.Chance(10);
    m.fastSlides = r.Chance(10);
  }
  if (f == IT) {
    m.instrumentMode = r.Chance(85);
    m.oldEffects = r.Chance(20);
    m.compatibleGxx = r.Chance(20);
    if (r.Chance(20))
      for (int ch = 0; ch < m.channels; ch++) m.channelVolume.push_back(r.Range(0, 64));
  }
  if ((f == S3M || f == IT) && r.Chance(25))
    for (int ch = 0; ch < m.channels; ch++)
      m.channelPanning.push_back(f == IT && r.Chance(10) ? 100 : r.Range(0, 64));
  int instruments = r.Chance(80) ? r.Range(1, 4) : r.Range(5, 10);
  for (int i = 0; i < instruments; i++) m.instruments.push_back(GenerateInstrument(r, f));
  // The first instrument is one that sounds, so the opening note is heard.
  while (!Sounds(m.instruments[0])) m.instruments[0] = GenerateInstrument(r, f);
  if (!m.instrumentMode)
    for (MwInstrument &ins : m.instruments) ins.samples.resize(ins.samples.empty() ? 0 : 1);

  int patterns = r.Chance(60) ? 1 : r.Range(2, 3);
  int orders = r.Chance(50) ? patterns : r.Range(1, 5);
  for (int i = 0; i < orders; i++)
    m.orders.push_back(uint8_t(i < patterns ? i : r.Below(patterns)));
  // About eight seconds of music at most, spread over the orders.
  double rowSeconds = m.speed * 2.5 / m.bpm;
  int budget = int(8 / rowSeconds / orders);
  for (int i = 0; i < patterns; i++) {
    PatternContext p;
    p.orders = orders;
    p.speed = m.speed;
    p.rows = std::max(1, std::min(r.Chance(10) ? r.Range(1, 128) : r.Range(8, 48), budget));
    bool fixedRows = f == MOD || f == S3M;  // 64 rows: a break ends them early
    if (fixedRows) p.rows = std::min(p.rows, 64);
    MwPattern pat = MakePattern(fixedRows ? 64 : p.rows, m.channels);
    FillPattern(r, f, m, p, pat, i == 0);
    if (fixedRows && p.rows < 64) {
      MwCell &c = pat.At(p.rows - 1, r.Below(m.channels));
      c.effect = uint8_t(f == MOD ? 13 : 9 + 3), c.param = 0;
    }
    m.patterns.push_back(pat);
  }
  // MOD keeps no speed or tempo in its header: the first row sets them.
  if (f == MOD && (m.speed != 6 || m.bpm != 125)) {
    MwPattern &p = m.patterns[0];
    for (int ch = 0, set = 0; ch < m.channels && set < 2; ch++)
      if (!p.At(0, ch).effect) {
        p.At(0, ch).effect = 15;
        p.At(0, ch).param = uint8_t(set++ ? m.bpm : m.speed);
      }
  }
  if (f == S3M) AddAdlib(m, seed);
  ApplyTracker(t, m);
  return m;
}
