// FastTracker II extended modules (version 1.04).
#include <cstring>

#include "formats/reader.h"
#include "player/module.h"
#include "player/trackers.h"

enum { XM_MAX_CHANNELS = 64, XM_MAX_SAMPLES_PER_INSTRUMENT = 16 };

// Patterns are packed: a byte with the top bit set says which of the five
// fields follow; otherwise it is the note and all five follow. Data that
// ends early leaves the remaining cells empty.
static void ReadPatternCells(const uint8_t *pos, const uint8_t *end, Pattern &p, int channels) {
  p.cells.assign(size_t(p.rows) * channels, Cell{});
  for (Cell &c : p.cells) {
    if (pos >= end) return;
    unsigned mask = *pos;
    if (mask & 0x80) pos++;
    else mask = 0x1F;
    uint8_t *fields[5] = {&c.note, &c.instrument, &c.volume, &c.effect, &c.param};
    for (int i = 0; i < 5; i++)
      if ((mask & (1u << i)) && pos < end) *fields[i] = *pos++;
    c.note = c.note == 97 ? uint8_t(NOTE_OFF) : c.note > 97 ? 0 : c.note;
    if (c.effect > 35) c.effect = c.param = 0;
  }
}

// FT2 reads the pattern header's first nine bytes and skips what its length
// field adds; a pattern cut short by the end of the file keeps what is there.
static bool ReadPatterns(Reader &r, size_t &at, int count, Module &m) {
  m.patterns.resize(size_t(count));
  for (Pattern &p : m.patterns) {
    uint32_t header = r.U32(at);
    unsigned rows = r.U16(at + 5), packed = r.U16(at + 7);
    if (!r.ok || rows > 256) return false;
    p.rows = uint16_t(rows ? rows : 64);  // FT2 reads 0 rows as 64
    size_t skip = header < 9 ? 9 : header;
    if (skip > r.size - at) return false;
    at += skip;
    if (packed > r.size - at) packed = unsigned(r.size - at);
    // A pattern stored with no data is empty; its cells stay unallocated.
    if (packed) ReadPatternCells(r.data + at, r.data + at + packed, p, m.channels);
    at += packed;
  }
  return true;
}

static void ReadEnvelope(Reader &r, size_t points, size_t marks, size_t count, size_t type,
                         Envelope &e) {
  e.count = uint8_t(r.U8(count) > 12 ? 12 : r.U8(count));
  for (int i = 0; i < e.count; i++) {
    e.tick[i] = uint16_t(r.U16(points + 4 * i));
    unsigned v = r.U16(points + 4 * i + 2);
    e.value[i] = uint8_t(v > 64 ? 64 : v);
    if (i && e.tick[i] <= e.tick[i - 1]) e.count = uint8_t(i);  // keep the ordered part
  }
  unsigned flags = r.U8(type);
  auto mark = [&](size_t at) { return int8_t(r.U8(at) < e.count ? r.U8(at) : -1); };
  e.on = (flags & 1) && e.count > 0;
  e.sustain = e.sustainEnd = (flags & 2) ? mark(marks) : -1;
  e.loopStart = e.loopEnd = -1;
  if ((flags & 4) && mark(marks + 1) >= 0 && mark(marks + 2) >= mark(marks + 1)) {
    e.loopStart = mark(marks + 1);
    e.loopEnd = mark(marks + 2);
  }
}

// Delta-coded sample data into frames in -1..1.
static std::vector<float> DecodeSample(const uint8_t *p, uint32_t frames, bool sixteenBit) {
  std::vector<float> out(frames);
  int previous = 0;
  for (uint32_t i = 0; i < frames; i++) {
    if (sixteenBit) {
      previous = int16_t(previous + int16_t(p[2 * i] | p[2 * i + 1] << 8));
      out[i] = float(previous) * (1.0f / 32768);
    } else {
      previous = int8_t(previous + int8_t(p[i]));
      out[i] = float(previous) * (1.0f / 128);
    }
  }
  return out;
}

// One instrument and its samples, from `at`; advances past its sample data.
// The header holds what its size field says (FT2 zero-fills the rest of its
// 263 bytes); sample headers are 40 bytes whatever the instrument says, as
// FT2 reads them. Only the file's last sample may be cut short. `shortEmpty`
// is set for an instrument without samples whose header stops short of 33 bytes.
static bool ReadInstrument(Reader &file, size_t &at, bool last, Module &m, bool &shortEmpty) {
  uint32_t size = file.U32(at);
  uint8_t header[263] = {};
  size_t have = size < sizeof header ? size : sizeof header;
  if (!file.ok || !file.Has(at, have)) return false;
  memcpy(header, file.data + at, have);
  Reader r{header, sizeof header};
  unsigned samples = r.U16(27);
  if (samples > XM_MAX_SAMPLES_PER_INSTRUMENT) return false;
  m.instruments.emplace_back();
  Instrument &ins = m.instruments.back();
  for (int k = 0; k < 120; k++) ins.sampleOf[k] = 0xFFFF, ins.noteOf[k] = uint8_t(k);
  size_t skip = size < 4 ? 4 : size;
  at = skip > file.size - at ? file.size : at + skip;
  if (samples == 0) {
    shortEmpty |= size < 33;  // no sample header size written
    return true;
  }
  size_t base = m.samples.size();
  for (int k = 0; k < 96; k++) {
    unsigned s = r.U8(33 + k);
    ins.sampleOf[k] = uint16_t(s < samples ? base + s : 0xFFFF);
  }
  ReadEnvelope(r, 129, 227, 225, 233, ins.volume);
  ReadEnvelope(r, 177, 230, 226, 234, ins.panning);
  ins.vibrato.type = uint8_t(r.U8(235) & 3);
  ins.vibrato.sweep = uint16_t(r.U8(236));
  ins.vibrato.depth = uint8_t(r.U8(237) & 15);
  ins.vibrato.rate = uint8_t(r.U8(238));
  ins.fadeout = uint16_t(r.U16(239) > 0xFFF ? 0xFFF : r.U16(239));

  size_t headers = at, data = at + size_t(samples) * 40;
  if (!file.Has(headers, size_t(samples) * 40)) return false;
  for (unsigned i = 0; i < samples; i++) {
    size_t h = headers + size_t(i) * 40;
    uint32_t bytes = file.U32(h), loopStart = file.U32(h + 4), loopLength = file.U32(h + 8);
    unsigned type = file.U8(h + 14);
    if (!file.Has(data, bytes)) {
      if (!last || i + 1 < samples) return false;
      bytes = uint32_t(file.size - data);
    }
    bool sixteen = type & 16;
    unsigned unit = sixteen ? 2 : 1;
    Sample s;
    s.volume = uint8_t(file.U8(h + 12) > 64 ? 64 : file.U8(h + 12));
    s.finetune = int8_t(file.U8(h + 13));
    s.panning = uint8_t(file.U8(h + 15));
    s.relativeNote = int8_t(file.U8(h + 16));
    bool looped = (type & 3) != 0;
    SetSampleFrames(s, DecodeSample(file.data + data, bytes / unit, sixteen), loopStart / unit,
                    looped ? loopLength / unit : 0, (type & 3) == 2, true);
    m.samples.push_back(std::move(s));
    data += bytes;
  }
  at = data;
  return file.ok;
}

// OpenMPT's version "x.yy.zz.ww" as 0xXXYYZZWW, each part's digits read
// as hexadecimal; missing parts are 0.
static unsigned OpenMptVersion(const char *text, size_t length) {
  unsigned version = 0;
  size_t i = 0;
  for (int part = 0; part < 4; part++, i++) {
    unsigned value = 0;
    size_t start = i;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; i++)
      value = value * 16 + unsigned(text[i] - '0');
    if (i == start) break;
    version |= (value & 0xFF) << (24 - 8 * part);
    if (i >= length || text[i] != '.') break;
  }
  return version;
}

// The tracker that saved the file, from the name it writes at offset 38.
// ModPlug Tracker writes FT2's name, with a space ("FastTracker v 2.00")
// in its first versions, and pads the song name with zeros where FT2 pads
// it with spaces; OpenMPT writes its own name and version.
static SavedBy XmSaver(const uint8_t *header) {
  const char *tracker = reinterpret_cast<const char *>(header + 38);
  auto named = [&](const char *name) { return !strncmp(tracker, name, strlen(name)); };
  if (named("FastTracker v 2.00")) return SAVED_MODPLUG_XM;
  if (named("FastTracker v2.00")) return memchr(header + 17, 0, 20) ? SAVED_MODPLUG_XM : SAVED_FT2;
  // OpenMPT pans as FT2 since 1.22.07.19.
  if (named("OpenMPT "))
    return OpenMptVersion(tracker + 8, 12) >= 0x01220719 ? SAVED_OPENMPT_XM : SAVED_OPENMPT_XM_OLD;
  if (named("MilkyTracker")) return SAVED_MILKYTRACKER;
  if (named("MadTracker")) return SAVED_MADTRACKER;
  if (named("rst's SoundTracker")) return SAVED_RST_SOUNDTRACKER;
  return SAVED_OTHER_XM;
}

bool LoadXm(const uint8_t *data, size_t size, Module &m) {
  Reader file{data, size};
  // Versions before 1.04 lay the file out otherwise, and no public
  // description says how: they are refused.
  if (size < 64 || memcmp(data, "Extended Module: ", 17) != 0 || file.U16(58) != 0x0104)
    return false;
  // The header is as long as its size field says; FT2 zero-fills the rest,
  // so a short one (20 bytes and the orders, as some trackers write) holds
  // only the orders it has.
  uint32_t header = file.U32(60);
  uint8_t fields[20 + 256] = {};
  size_t have = header < sizeof fields ? header : sizeof fields;
  if (header > size - 60 || !file.Has(60, have)) return false;
  memcpy(fields, data + 60, have);
  Reader r{fields, sizeof fields};
  unsigned length = r.U16(4), restart = r.U16(6), channels = r.U16(8);
  unsigned patterns = r.U16(10), instruments = r.U16(12), flags = r.U16(14);
  unsigned speed = r.U16(16), bpm = r.U16(18);
  if (length < 1 || length > 256 || channels < 1 || channels > XM_MAX_CHANNELS || patterns > 256 ||
      instruments > 128)
    return false;
  m.format = "XM";
  SetSaver(m, XmSaver(data));
  m.channels = int(channels);
  m.linear = flags & 1;
  m.speed = speed >= 1 && speed <= 31 ? int(speed) : 6;
  m.bpm = bpm >= 32 && bpm <= 255 ? int(bpm) : 125;
  m.restart = restart < length ? int(restart) : 0;
  m.orders.assign(fields + 20, fields + 20 + length);
  m.channelPanning.assign(channels, 128);
  size_t at = 60 + size_t(header);
  if (!ReadPatterns(file, at, int(patterns), m)) return false;
  // Orders naming a missing pattern play an empty 64-row one, as in FT2.
  bool missing = false;
  for (uint8_t &o : m.orders)
    if (o >= patterns) o = uint8_t(patterns), missing = true;
  if (missing) m.patterns.emplace_back();
  bool shortEmpty = false;
  for (unsigned i = 0; i < instruments; i++)
    if (!ReadInstrument(file, at, i + 1 == instruments, m, shortEmpty)) return false;
  // Under FT2's name with a zero-padded song name, a file is ModPlug
  // Tracker's only while its empty instruments' headers reach the sample
  // header size (33 bytes); with a shorter one it is another tracker's.
  bool spaced = !strncmp(reinterpret_cast<const char *>(data + 38), "FastTracker v 2.00", 18);
  if (shortEmpty && m.saver == SAVED_MODPLUG_XM && !spaced) SetSaver(m, SAVED_OTHER_XM);
  return true;
}
