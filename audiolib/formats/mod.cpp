// ProTracker-style modules: 31 instruments and a signature naming the
// channel count, or the original 15-instrument Soundtracker layout.
#include <cmath>
#include <cstring>

#include "formats/reader.h"
#include "player/module.h"
#include "player/trackers.h"

// The Amiga trackers' 4-channel signatures: ProTracker's, and those that play as it.
static const char *const kAmigaFour[] = {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "EXO4"};

// Channels for a signature at offset 1080, 0 when it is not one we know.
static int ChannelsOfSignature(const uint8_t *s) {
  for (const char *sig : kAmigaFour)
    if (!memcmp(s, sig, 4)) return 4;
  if (!memcmp(s, "FLT8", 4) || !memcmp(s, "OCTA", 4) || !memcmp(s, "OKTA", 4) ||
      !memcmp(s, "CD81", 4) || !memcmp(s, "EXO8", 4))
    return 8;
  auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  if (digit(s[0]) && !memcmp(s + 1, "CHN", 3)) return s[0] - '0';
  if (digit(s[0]) && digit(s[1]) && (!memcmp(s + 2, "CH", 2) || !memcmp(s + 2, "CN", 2)))
    return (s[0] - '0') * 10 + (s[1] - '0');
  if (!memcmp(s, "TDZ", 3) && digit(s[3])) return s[3] - '0';
  return 0;
}

// The note nearest to an Amiga period, in XM numbering (428 = C-4).
static uint8_t NoteOfPeriod(unsigned period) {
  if (period == 0) return 0;
  long note = lround(49.0 + 12.0 * std::log2(428.0 / period));
  return uint8_t(note < 1 ? 1 : note > 96 ? 96 : note);
}

static bool NotePastThreeOctaves(const Module &m) {
  for (const Pattern &p : m.patterns)
    for (const Cell &c : p.cells)
      if (c.note && (c.note < 37 || c.note > 72)) return true;
  return false;
}

static Cell CellOf(const uint8_t *p) {
  Cell c{};
  c.note = NoteOfPeriod(unsigned(p[0] & 15) << 8 | p[1]);
  c.instrument = uint8_t((p[0] & 0xF0) | p[2] >> 4);
  c.effect = p[2] & 15;
  c.param = p[3];
  return c;
}

// NoiseTracker's effects: 0 to 6 and A to F, E0x for the filter alone and
// Fxx for speeds up to 31.
static bool NoiseTrackerEffectsAlone(const Module &m) {
  for (const Pattern &p : m.patterns)
    for (const Cell &c : p.cells) {
      bool known =
          c.effect <= FX_VIBRATO_SLIDE || (c.effect >= FX_VOLUME_SLIDE && c.effect <= FX_BREAK) ||
          (c.effect == FX_EXTENDED && c.param < 2) || (c.effect == FX_SPEED && c.param < 32);
      if (!known) return false;
    }
  return true;
}

// Text fields of an unsigned file should look like text; binary data rarely does.
static bool LooksLikeText(const uint8_t *p, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != 0 && (p[i] < 32 || p[i] == 127)) return false;
  return true;
}

// A Soundtracker file has no signature, so everything must be plausible:
// names, volumes, orders, pattern cells and the size.
static bool PlausibleSoundtracker(const uint8_t *d, size_t size, int patterns, size_t sampleBytes) {
  if (!LooksLikeText(d, 20)) return false;
  for (int i = 0; i < 15; i++) {
    const uint8_t *h = d + 20 + 30 * i;
    unsigned words = unsigned(h[22] << 8 | h[23]);
    if (!LooksLikeText(h, 22) || h[24] > 15 || h[25] > 64 || words > 32768) return false;
  }
  if (patterns > 64 || 600 + size_t(patterns) * 1024 + sampleBytes > size || sampleBytes == 0)
    return false;
  for (size_t i = 0; i < size_t(patterns) * 256; i++) {
    const uint8_t *p = d + 600 + 4 * i;
    unsigned period = unsigned(p[0] & 15) << 8 | p[1];
    if ((p[0] & 0xF0) || (period && (period < 100 || period > 1000)) || (p[2] >> 4) > 15)
      return false;
  }
  return true;
}

// Some PC trackers wrote 8xx on S3M's scale, 0..0x80 with A4 for surround.
// A file whose every 8xx keeps to it is taken to (0x81..0x8F count as
// hard right, as the reference player takes them).
static bool PansOnS3mScale(const Module &m) {
  for (const Pattern &p : m.patterns)
    for (const Cell &c : p.cells)
      if (c.effect == FX_PANNING && c.param > 0x8F && c.param != 0xA4) return false;
  return true;
}

static void DoubleS3mPanning(Module &m) {
  for (Pattern &p : m.patterns)
    for (Cell &c : p.cells) {
      if (c.effect != FX_PANNING) continue;
      if (c.param == 0xA4) c.effect = FX_SURROUND, c.param = 0;
      else c.param = uint8_t(c.param >= 0x80 ? 255 : c.param * 2);
    }
}

bool LoadMod(const uint8_t *data, size_t size, Module &m) {
  if (size < 600) return false;
  int channels = size >= 1084 ? ChannelsOfSignature(data + 1080) : 0;
  bool soundtracker = channels == 0;
  int samples = soundtracker ? 15 : 31;
  if (soundtracker) channels = 4;
  if (channels < 1 || channels > 32) return false;
  size_t orders = 20 + 30 * size_t(samples);
  size_t patternData = orders + 130 + (soundtracker ? 0 : 4);
  unsigned length = data[orders];
  if (length < 1 || length > 128) return false;
  int patterns = 0;
  for (int i = 0; i < 128; i++) {
    // ProTracker counts every entry of the table, used or not.
    if (data[orders + 2 + i] >= 128) return false;
    if (data[orders + 2 + i] >= patterns) patterns = data[orders + 2 + i] + 1;
  }
  bool flt8 = !soundtracker && !memcmp(data + 1080, "FLT8", 4);
  if (flt8) patterns = (patterns + 1) & ~1;
  size_t sampleBytes = 0;
  for (int i = 0; i < samples; i++) {
    const uint8_t *h = data + 20 + 30 * i;
    sampleBytes += size_t(h[22] << 8 | h[23]) * 2;
  }
  size_t cellBytes = size_t(patterns) * 64 * (flt8 ? 4 : channels) * 4;
  if (patternData + cellBytes > size) return false;
  if (soundtracker && !PlausibleSoundtracker(data, size, patterns, sampleBytes)) return false;

  m.format = "MOD";
  m.channels = channels;
  // The signature says who saved it: ProTracker and the Amiga trackers
  // write theirs, the PC trackers one that names the channel count.
  bool amiga = false;
  for (const char *sig : kAmigaFour) amiga = amiga || !memcmp(data + 1080, sig, 4);
  bool noise = !memcmp(data + 1080, "M&K!", 4) || !memcmp(data + 1080, "N.T.", 4);
  bool startrekker = flt8 || !memcmp(data + 1080, "FLT4", 4);
  SetSaver(m, soundtracker  ? SAVED_SOUNDTRACKER
              : noise       ? SAVED_NOISETRACKER
              : startrekker ? SAVED_STARTREKKER
              : amiga       ? SAVED_PROTRACKER
                            : SAVED_PC_MOD);
  m.restart = data[orders + 1] < length ? data[orders + 1] : 0;
  m.orders.assign(data + orders + 2, data + orders + 2 + length);
  m.channelPanning.resize(size_t(channels));
  // Amiga channels are hard left, right, right, left.
  for (int ch = 0; ch < channels; ch++)
    m.channelPanning[ch] = (ch & 3) == 0 || (ch & 3) == 3 ? 0 : 255;

  // FLT8 stores each 8-channel pattern as two 4-channel halves in a row.
  int stored = flt8 ? patterns / 2 : patterns;
  m.patterns.resize(size_t(stored));
  for (int p = 0; p < stored; p++) {
    Pattern &pat = m.patterns[p];
    pat.cells.resize(size_t(64) * channels);
    for (int row = 0; row < 64; row++)
      for (int ch = 0; ch < channels; ch++) {
        size_t at = flt8 ? patternData + ((size_t(2 * p + ch / 4) * 64 + row) * 4 + ch % 4) * 4
                         : patternData + ((size_t(p) * 64 + row) * channels + ch) * 4;
        pat.cells[size_t(row) * channels + ch] = CellOf(data + at);
      }
  }
  if (flt8)
    for (uint8_t &o : m.orders) o = uint8_t(o / 2);
  if (PansOnS3mScale(m)) DoubleS3mPanning(m);
  // ProTracker writes notes from C-1 to B-3 alone: a note past them says a
  // PC tracker saved the file under its signature, and it plays as theirs.
  if (m.saver == SAVED_PROTRACKER && NotePastThreeOctaves(m)) SetSaver(m, SAVED_PC_MOD);
  // NoiseTracker wrote M.K. too: a file that keeps to its effects may be its.
  else if (m.saver == SAVED_PROTRACKER && !memcmp(data + 1080, "M.K.", 4) &&
           NoiseTrackerEffectsAlone(m))
    SetSaver(m, SAVED_NOISETRACKER);

  size_t at = patternData + cellBytes;
  for (int i = 0; i < samples; i++) {
    const uint8_t *h = data + 20 + 30 * i;
    size_t bytes = size_t(h[22] << 8 | h[23]) * 2;
    // Files cut short in their last sample are common; keep what is there.
    if (at + bytes > size) bytes = size > at ? size - at : 0;
    // A sample of one word is no sample: ProTracker keeps that word for the
    // silence after one-shots.
    std::vector<float> frames(bytes > 2 ? bytes : 0);
    for (size_t f = 0; f < frames.size(); f++)
      frames[f] = float(int8_t(data[at + f])) * (1.0f / 128);
    at += bytes;
    uint32_t loopStart = uint32_t(h[26] << 8 | h[27]);
    uint32_t loopLength = uint32_t(h[28] << 8 | h[29]) * 2;
    // Soundtracker keeps the loop start in bytes, and plays a looped sample from there.
    if (!soundtracker) {
      loopStart *= 2;
    } else if (loopLength > 2 && loopStart < bytes) {
      frames.erase(frames.begin(), frames.begin() + loopStart);
      loopStart = 0;
    }
    // ProTracker plays a loop from the start only after the whole sample:
    // the loop follows as a copy.
    if (Rules(m).wholeBeforeLoop && loopLength > 2 && loopStart == 0 && loopLength < bytes) {
      frames.insert(frames.end(), frames.begin(), frames.begin() + loopLength);
      loopStart = uint32_t(bytes);
    }
    Sample s;
    s.finetune = int8_t(((h[24] & 15) ^ 8) - 8) * 16;
    s.volume = uint8_t(h[25] > 64 ? 64 : h[25]);
    SetSampleFrames(s, std::move(frames), loopStart, loopLength > 2 ? loopLength : 0, false);
    m.samples.push_back(std::move(s));
    m.instruments.push_back(SampleInstrument(uint16_t(i)));
  }
  return true;
}
