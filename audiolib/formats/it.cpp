// Impulse Tracker modules: a header with offset tables to instruments,
// samples and patterns.
#include <cstring>

#include "formats/it_unpack.h"
#include "formats/reader.h"
#include "player/module.h"
#include "player/trackers.h"

enum { IT_CHANNELS = 64, IT_MAX_ROWS = 256 };

static uint8_t Min(unsigned v, unsigned top) { return uint8_t(v < top ? v : top); }

// IT pans 0..64; 100 is surround, centred with the right side inverted.
// The fade-out, out of 1024 per tick in the file, out of 32768 here; IT
// sets up to 256, past a byte.
static uint16_t Fadeout(unsigned v) { return uint16_t((v < 1024 ? v : 1024) * 32); }
static uint8_t Panning(unsigned v) { return v == 100 ? 128 : Min(v * 4, 255); }

static uint8_t NoteOf(unsigned n) {
  if (n < 120) return uint8_t(n + 1);
  return n == 255 ? uint8_t(NOTE_OFF) : n == 254 ? uint8_t(NOTE_CUT) : uint8_t(NOTE_FADE);
}

// A packed pattern: a channel byte per entry (0 ends the row), a new mask
// when its top bit is set, then the fields the mask names or repeats.
// Stores into `p` when given; returns the channels used, -1 when malformed.
static int ReadPattern(Reader &r, size_t at, Pattern *p, int channels) {
  unsigned length = r.U16(at), rows = r.U16(at + 2);
  size_t pos = at + 8, end = pos + length;
  if (!r.ok || rows < 1 || rows > IT_MAX_ROWS || !r.Has(pos, length)) return -1;
  if (p) {
    p->rows = uint16_t(rows);
    p->cells.assign(size_t(rows) * channels, Cell{});
  }
  uint8_t mask[IT_CHANNELS] = {};
  Cell last[IT_CHANNELS] = {};
  int used = 0;
  for (unsigned row = 0; row < rows;) {
    if (pos >= end) return -1;
    unsigned var = r.data[pos++];
    if (var == 0) {
      row++;
      continue;
    }
    int ch = int((var - 1) & 63);
    if (var & 128) {
      if (pos >= end) return -1;
      mask[ch] = r.data[pos++];
    }
    unsigned m = mask[ch];
    size_t need = (m & 1) + (m >> 1 & 1) + (m >> 2 & 1) + 2 * (m >> 3 & 1);
    if (end - pos < need) return -1;
    Cell &l = last[ch];
    if (m & 1) l.note = NoteOf(r.data[pos++]);
    if (m & 2) l.instrument = r.data[pos++];
    if (m & 4) l.volume = uint8_t(r.data[pos] <= 212 ? r.data[pos] + 1 : 0), pos++;
    if (m & 8) SetStEffect(l, r.data[pos], r.data[pos + 1], IT), pos += 2;
    Cell c{};
    if (m & 0x11) c.note = l.note;
    if (m & 0x22) c.instrument = l.instrument;
    if (m & 0x44) c.volume = l.volume;
    if (m & 0x88) c.effect = l.effect, c.param = l.param;
    if (ch >= used) used = ch + 1;
    if (p && ch < channels) p->cells[size_t(row) * channels + ch] = c;
  }
  return used;
}

// PCM or compressed sample data as full-scale values: one channel, or of a
// stereo sample the left and then the right. Data cut short by the end of
// the file keeps the frames it holds; a missing right half repeats the left.
static void ReadSampleData(Reader &r, size_t at, uint32_t frames, unsigned flags, unsigned convert,
                           std::vector<int16_t> &pcm, std::vector<int16_t> &right) {
  bool sixteen = flags & 2, stereo = flags & 4;
  if (at > r.size) at = r.size;
  size_t left = r.size - at, width = sixteen ? 2 : 1;
  if (flags & 8) {
    // One bit per frame is the densest code, so that bounds the length.
    if (frames / 8 > left) frames = uint32_t(left * 8);
    size_t used = 0;
    UnpackItSample(r.data + at, left, frames, sixteen, convert & 4, pcm, &used);
    if (stereo)
      UnpackItSample(r.data + at + used, left - used, uint32_t(pcm.size()), sixteen, convert & 4,
                     right);
  } else {
    size_t stored = left / width;  // values in the file: the left frames, then the right ones
    pcm.resize(frames < stored ? frames : stored);
    size_t rightStored = stored > frames ? stored - frames : 0;
    if (stereo) right.resize(rightStored < pcm.size() ? rightStored : pcm.size());
    const uint8_t *p = r.data + at;
    int bias = convert & 1 ? 0 : (sixteen ? 32768 : 128);
    auto value = [&](size_t i) {
      int v = sixteen ? int(p[2 * i] | p[2 * i + 1] << 8) : p[i];
      return int16_t(sixteen ? int16_t(v - bias) : int8_t(v - bias) * 256);
    };
    for (size_t i = 0; i < pcm.size(); i++) pcm[i] = value(i);
    for (size_t i = 0; i < right.size(); i++) right[i] = value(frames + i);
  }
  for (size_t i = right.size(); stereo && i < pcm.size(); i++) right.push_back(pcm[i]);
}

// The frames scaled to -1..1.
static std::vector<float> Frames(const std::vector<int16_t> &pcm) {
  std::vector<float> f(pcm.size());
  for (size_t i = 0; i < f.size(); i++) f[i] = float(pcm[i]) * (1.0f / 32768);
  return f;
}

// One IMPS sample. A sustain loop makes two samples: the one played while
// the key is held, and the one after key off, appended to `released`, which
// follows the file's `samples`.
static bool ReadSample(Reader &r, size_t at, Sample &s, std::vector<Sample> &released,
                       unsigned samples) {
  if (!r.Has(at, 0x50) || memcmp(r.data + at, "IMPS", 4) != 0) return false;
  unsigned flags = r.U8(at + 0x12), convert = r.U8(at + 0x2E), pan = r.U8(at + 0x2F);
  uint32_t frames = r.U32(at + 0x30), loopStart = r.U32(at + 0x34), loopEnd = r.U32(at + 0x38);
  uint32_t rate = r.U32(at + 0x3C), susStart = r.U32(at + 0x40), susEnd = r.U32(at + 0x44);
  s.globalVolume = Min(r.U8(at + 0x11), 64);
  s.volume = Min(r.U8(at + 0x13), 64);
  s.hasPanning = pan & 128;
  s.panning = Panning(pan & 127);
  s.rate = rate ? (rate > 0xFFFFF ? 0xFFFFF : rate) : 8363;
  s.relativeNote = -12;  // IT's middle C is C-5
  // IT waves: sine, ramp down, square, random (played as square).
  static const uint8_t waves[4] = {0, 2, 1, 1};
  unsigned speed = r.U8(at + 0x4C), sweep = r.U8(at + 0x4E),
           depth = sweep ? Min(r.U8(at + 0x4D), 64) : 0;
  s.vibrato.type = waves[r.U8(at + 0x4F) & 3];
  s.vibrato.rate = uint8_t(speed);
  s.vibrato.depth =
      uint8_t(depth);  // IT grows it by `sweep` 256ths a tick: without sweep it stays 0
  s.vibrato.growth = uint8_t(sweep);
  std::vector<int16_t> pcm, right;
  if (flags & 1) ReadSampleData(r, r.U32(at + 0x48), frames, flags, convert, pcm, right);
  bool loop = (flags & 16) && loopEnd > loopStart, sustain = (flags & 32) && susEnd > susStart;
  // The reference plays a forward sustain loop ping-pong after a number
  // alone, when the sample's loop is ping-pong.
  bool turns = sustain && (flags & 192) == 64;
  Sample after = s, turned = s;
  for (Sample *to : {&s, &after, &turned}) {
    bool held = sustain && to != &after;
    uint32_t start = held ? susStart : loopStart, length = held   ? susEnd - susStart
                                                           : loop ? loopEnd - loopStart
                                                                  : 0;
    bool pingPong = (flags & (held ? 128 : 64)) || to == &turned;
    SetSampleFrames(*to, Frames(pcm), start, length, pingPong);
    if (!right.empty()) {
      // The right channel, laid out with the same loops, follows the left.
      Sample other;
      SetSampleFrames(other, Frames(right), start, length, pingPong);
      to->right = uint32_t(to->data.size());
      to->data.insert(to->data.end(), other.data.begin(), other.data.end());
    }
    if (!sustain || (to == &after && !turns)) break;
  }
  int32_t next = int32_t(samples + released.size());
  if (sustain) s.released = turned.released = next, released.push_back(std::move(after));
  if (turns) s.numbered = uint32_t(next + 1), released.push_back(std::move(turned));
  return r.ok;
}

// An envelope of the new instrument format: flags, count, loop and
// sustain points, then 25 nodes of a value byte and a 16-bit tick.
static void ReadEnvelope(Reader &r, size_t at, bool centred, Envelope &e) {
  unsigned flags = r.U8(at);
  e.count = Min(r.U8(at + 1), 25);
  for (int i = 0; i < e.count; i++) {
    int v = centred ? int8_t(r.U8(at + 6 + 3 * i)) + 32 : int(r.U8(at + 6 + 3 * i));
    e.value[i] = uint8_t(v < 0 ? 0 : v > 64 ? 64 : v);
    e.tick[i] = uint16_t(r.U16(at + 7 + 3 * i));
    if (i && e.tick[i] <= e.tick[i - 1]) e.count = uint8_t(i);  // keep the ordered part
  }
  auto pair = [&](size_t from, int8_t &start, int8_t &end) {
    unsigned a = r.U8(from), b = r.U8(from + 1);
    bool ok = a <= b && b < e.count;
    start = int8_t(ok ? a : -1);
    end = int8_t(ok ? b : -1);
  };
  e.on = (flags & 1) && e.count > 0;
  e.carry = flags & 8;
  pair(at + 2, e.loopStart, e.loopEnd);
  if (!(flags & 2)) e.loopStart = e.loopEnd = -1;
  pair(at + 4, e.sustain, e.sustainEnd);
  if (!(flags & 4)) e.sustain = e.sustainEnd = -1;
}

// The pre-2.00 instrument: one volume envelope as (tick, value) byte pairs.
static void ReadOldEnvelope(Reader &r, size_t at, Instrument &ins) {
  Envelope &e = ins.volume;
  unsigned flags = r.U8(at + 0x11);
  e.count = 0;
  for (int i = 0; i < 25 && r.U8(at + 0x1F8 + 2 * i) != 0xFF; i++) {
    e.tick[i] = uint16_t(r.U8(at + 0x1F8 + 2 * i));
    e.value[i] = Min(r.U8(at + 0x1F9 + 2 * i), 64);
    if (i && e.tick[i] <= e.tick[i - 1]) break;
    e.count = uint8_t(i + 1);
  }
  auto point = [&](size_t from) { return int8_t(r.U8(from) < e.count ? r.U8(from) : -1); };
  e.on = (flags & 1) && e.count > 0;
  e.loopStart = flags & 2 ? point(at + 0x12) : -1;
  e.loopEnd = e.loopStart >= 0 ? point(at + 0x13) : -1;
  if (e.loopEnd < e.loopStart) e.loopStart = e.loopEnd = -1;
  e.sustain = flags & 4 ? point(at + 0x14) : -1;
  e.sustainEnd = e.sustain >= 0 ? point(at + 0x15) : -1;
  if (e.sustainEnd < e.sustain) e.sustain = e.sustainEnd = -1;
}

static bool ReadInstrument(Reader &r, size_t at, bool old, size_t samples, Instrument &ins) {
  if (!r.Has(at, 0x22A) || memcmp(r.data + at, "IMPI", 4) != 0) return false;
  for (int k = 0; k < 120; k++) {
    unsigned note = r.U8(at + 0x40 + 2 * k), sample = r.U8(at + 0x41 + 2 * k);
    ins.noteOf[k] = uint8_t(note < 120 ? note : k);
    ins.sampleOf[k] = uint16_t(sample && sample <= samples ? sample - 1 : 0xFFFF);
  }
  if (old) {
    ins.fadeout = Fadeout(r.U16(at + 0x18));
    ins.newNoteAction = Min(r.U8(at + 0x1A), 3);
    ins.duplicateCheck = r.U8(at + 0x1B) ? 1 : 0;
    ReadOldEnvelope(r, at, ins);
    return r.ok;
  }
  ins.newNoteAction = Min(r.U8(at + 0x11), 3);
  ins.duplicateCheck = Min(r.U8(at + 0x12), 3);
  ins.duplicateAction = Min(r.U8(at + 0x13), 2);
  ins.fadeout = Fadeout(r.U16(at + 0x14));
  int separation = int8_t(r.U8(at + 0x16));
  ins.pitchPanSeparation = int8_t(separation < -32 ? -32 : separation > 32 ? 32 : separation);
  ins.pitchPanCentre = Min(r.U8(at + 0x17), 119);
  ins.globalVolume = Min(r.U8(at + 0x18), 128);
  ins.randomVolume = Min(r.U8(at + 0x1A), 100);
  ins.randomPanning = Min(r.U8(at + 0x1B), 64);
  unsigned pan = r.U8(at + 0x19);
  ins.defaultPanning = int16_t(pan & 128 ? -1 : Panning(pan));
  ReadEnvelope(r, at + 0x130, false, ins.volume);
  ReadEnvelope(r, at + 0x182, true, ins.panning);
  ReadEnvelope(r, at + 0x1D4, true, ins.pitch);
  ins.filterEnvelope = r.U8(at + 0x1D4) & 0x80;
  // The initial filter: the top bit says the value is set.
  unsigned cutoff = r.U8(at + 0x3A), resonance = r.U8(at + 0x3B);
  ins.cutoff = int8_t(cutoff & 128 ? cutoff & 127 : -1);
  ins.resonance = int8_t(resonance & 128 ? resonance & 127 : -1);
  return r.ok;
}

static int Hex(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A macro as text of hex digits and letters, spaces ignored; only the
// filter's own message, F0 F0 (00 cutoff | 01 resonance) value, and MIDI
// start, stop and reset (which open the filter) reach the filter.
static Macro ParseMacro(const uint8_t *text) {
  char t[9] = {};
  for (int i = 0, n = 0; i < 32 && text[i] && n < 8; i++)
    if (text[i] != ' ') t[n++] = char(text[i] | 0x20);
  Macro m;
  if (t[0] == 'f' && (t[1] == 'a' || t[1] == 'c' || t[1] == 'f') && !t[2]) m.target = MACRO_RESET;
  if (memcmp(t, "f0f00", 5) != 0 || (t[5] != '0' && t[5] != '1')) return m;
  // IT's letters for the effect's parameter, the channel and the last offset.
  const char *letters = "zho", *letter = t[6] ? strchr(letters, t[6]) : nullptr;
  int value = letter ? MACRO_Z + int(letter - letters) : Hex(t[6]) * 16 | Hex(t[7]);
  // A data byte above 7F is no value: IT drops the message.
  if (value < 0 || (value > 127 && !letter) || (letter && t[7])) return m;
  m.target = uint8_t(t[5] == '0' ? MACRO_CUTOFF : MACRO_RESONANCE);
  m.value = uint8_t(value);
  return m;
}

// The file's macros when it carries them, else IT's defaults: SF0 cutoff,
// SF1 resonance, Z80..Z8F resonance in steps of 8.
static void ReadMacros(Reader &r, size_t at, bool embedded, Module &m) {
  m.sfx[0] = {MACRO_CUTOFF, MACRO_Z};
  m.sfx[1] = {MACRO_RESONANCE, MACRO_Z};
  for (int i = 0; i < 16; i++) m.zxx[i] = {MACRO_RESONANCE, uint8_t(i * 8)};
  if (!embedded || !r.Has(at, 153 * 32)) return;
  for (int i = 0; i < 16; i++) m.sfx[i] = ParseMacro(r.data + at + (9 + i) * 32);
  for (int i = 0; i < 128; i++) m.zxx[i] = ParseMacro(r.data + at + (25 + i) * 32);
}

// The tracker that saved the file, from its created-with version (and the
// version it is compatible with): Schism Tracker writes 1xxx, OpenMPT 5xxx
// in its compatible export; ModPlug Tracker 1.09 to 1.16 writes 0217 made
// compatible with 0200 (as OpenMPT 1.17 did), its versions before 1.09 0214
// compatible with 0202, and OpenMPT 1.17's own format 0888.
static SavedBy ItSaver(unsigned createdWith, unsigned compatibleWith) {
  if (createdWith >> 12 == 1) return SAVED_SCHISM_IT;
  if (createdWith >> 12 == 5) return SAVED_OPENMPT_IT;
  if ((createdWith == 0x0217 && compatibleWith == 0x0200) ||
      (createdWith == 0x0214 && compatibleWith == 0x0202) || createdWith == 0x0888)
    return SAVED_MODPLUG_IT;
  return SAVED_IT;
}

bool LoadIt(const uint8_t *data, size_t size, Module &m) {
  Reader r{data, size};
  if (size < 0xC0 || memcmp(data, "IMPM", 4) != 0) return false;
  unsigned orders = r.U16(0x20), instruments = r.U16(0x22), samples = r.U16(0x24);
  unsigned patterns = r.U16(0x26), created = r.U16(0x28), compatible = r.U16(0x2A),
           flags = r.U16(0x2C), special = r.U16(0x2E);
  size_t insList = 0xC0 + orders, smpList = insList + 4 * instruments,
         patList = smpList + 4 * samples;
  if (orders > 256 || instruments > 255 || samples > 255 || patterns > 256 ||
      !r.Has(0, patList + 4 * patterns))
    return false;
  m.format = "IT";
  SetSaver(m, ItSaver(created, compatible));
  m.linear = flags & 8;
  m.oldEffects = flags & 16;
  m.linkedPorta = !(flags & 32);
  m.sampleMode = !(flags & 4);
  m.globalMax = 128;
  m.globalVolume = Min(data[0x30], 128);
  m.mixVolume = Min(data[0x31], 128);
  m.speed = data[0x32] ? data[0x32] : 6;
  m.bpm = data[0x33] >= 32 ? data[0x33] : 125;

  int channels = 1;
  for (unsigned i = 0; i < patterns; i++) {
    uint32_t at = r.U32(patList + 4 * i);
    int used = at ? ReadPattern(r, at, nullptr, 0) : 0;
    if (used < 0) return false;
    if (used > channels) channels = used;
  }
  m.channels = channels;
  m.patterns.resize(patterns);
  for (unsigned i = 0; i < patterns; i++) {
    uint32_t at = r.U32(patList + 4 * i);
    // Offset 0 is an empty 64-row pattern; its cells stay unallocated.
    if (at) ReadPattern(r, at, &m.patterns[i], channels);
  }
  for (int ch = 0; ch < channels; ch++) {
    unsigned pan = data[0x40 + ch];
    m.channelPanning.push_back(flags & 1 ? Panning(pan & 127) : 128);
    m.channelMuted.push_back(pan & 128 ? 1 : 0);
    m.channelSurround.push_back((flags & 1) && (pan & 127) == 100);
    m.channelVolume.push_back(Min(data[0x80 + ch], 64));
  }

  std::vector<Sample> released;
  m.samples.resize(samples);
  for (unsigned i = 0; i < samples; i++)
    if (!ReadSample(r, r.U32(smpList + 4 * i), m.samples[i], released, samples)) return false;
  for (Sample &s : released) m.samples.push_back(std::move(s));
  if (flags & 4) {
    m.instruments.resize(instruments);
    for (unsigned i = 0; i < instruments; i++)
      if (!ReadInstrument(r, r.U32(insList + 4 * i), compatible < 0x200, samples, m.instruments[i]))
        return false;
  } else {
    for (unsigned i = 0; i < samples; i++) m.instruments.push_back(SampleInstrument(uint16_t(i)));
  }
  // The macros follow the offset tables and the edit history, when present.
  size_t macros = patList + 4 * patterns;
  if ((special & 2) && r.Has(macros, 2))
    macros += 2 + 8 * size_t(data[macros] | data[macros + 1] << 8);
  ReadMacros(r, macros, special & 8, m);
  return SetStOrders(m, data + 0xC0, orders, patterns) && r.ok;
}
