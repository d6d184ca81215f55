// Scream Tracker 3 writer: header and parapointers, sample headers,
// packed patterns, then unsigned PCM, each part on a 16-byte paragraph.
#include "bytes.h"
#include "scream_common.h"

static void Align16(Bytes &b) { b.resize((b.size() + 15) & ~size_t(15), 0); }

static void PatchParapointer(Bytes &b, size_t at, size_t offset) {
  b[at] = uint8_t(offset >> 4);
  b[at + 1] = uint8_t(offset >> 12);
}

static int S3mNote(int note) {
  if (note == 0) return 255;
  if (note >= 97) return 254;  // S3M has only the note cut
  return ((note - 1) / 12) << 4 | (note - 1) % 12;
}

static void PutPattern(Bytes &b, const MwPattern &p) {
  size_t start = b.size();
  Put16(b, 0);
  for (int row = 0; row < 64; row++) {
    for (int ch = 0; ch < p.channels && ch < 32 && row < p.rows; ch++) {
      const MwCell &c = p.cells[size_t(row) * p.channels + ch];
      bool note = c.note || c.instrument, volume = c.volume >= 0x10 && c.volume <= 0x50;
      int letter = EffectLetter(c);
      if (!note && !volume && !letter) continue;
      Put8(b, ch | (note ? 32 : 0) | (volume ? 64 : 0) | (letter ? 128 : 0));
      if (note) Put8(b, S3mNote(c.note)), Put8(b, c.instrument);
      if (volume) Put8(b, c.volume - 0x10);
      if (letter) Put8(b, letter), Put8(b, c.param);
    }
    Put8(b, 0);
  }
  size_t length = b.size() - start;
  b[start] = uint8_t(length), b[start + 1] = uint8_t(length >> 8);
}

// A sample's header, or an AdLib instrument's: its registers where the
// sample's data pointer, length and loop lie.
// gus: the sample's Gravis memory address in 32-byte units, 0 = none.
static void PutSampleHeader(Bytes &b, const MwSample *s, const std::vector<uint8_t> &adlib,
                            uint32_t gus) {
  size_t start = b.size();
  if (!adlib.empty()) {
    Put8(b, 2);
    b.resize(start + 0x10, 0);
    for (size_t i = 0; i < 12; i++) Put8(b, i < adlib.size() ? adlib[i] : 0);
    Put8(b, s ? s->volume : 64);
    b.resize(start + 0x20, 0);
    Put32(b, s ? C4Rate(*s) : 8363);
    b.resize(start + 0x30, 0);
    PutText(b, s ? s->name : "", 28);
    PutText(b, "SCRI", 4);
    return;
  }
  Put8(b, s ? 1 : 0);
  b.resize(start + 0x0D, 0);
  Put8(b, 0), Put16(b, 0);  // data parapointer, patched later
  uint32_t frames = s ? uint32_t(s->data.size()) : 0;
  Put32(b, frames);
  Put32(b, s && s->loopLength ? s->loopStart : 0);
  Put32(b, s && s->loopLength ? s->loopStart + s->loopLength : 0);
  Put8(b, s ? s->volume : 0);
  Put8(b, 0);
  Put8(b, 0);  // not packed
  Put8(b, s ? (s->loopLength ? 1 : 0) | (s->sixteenBit ? 4 : 0) : 0);
  Put32(b, s ? C4Rate(*s) : 8363);
  b.resize(start + 0x28, 0);
  Put16(b, int(gus));
  b.resize(start + 0x30, 0);
  PutText(b, s ? s->name : "", 28);
  PutText(b, "SCRS", 4);
}

std::vector<uint8_t> WriteS3m(const MwModule &m) {
  Bytes b;
  // Room for an end mark, the count kept even (or a multiple of 16).
  size_t round = m.s3mOrdersOf16 ? 16 : 2;
  size_t orders = (m.orders.size() + round) / round * round;
  PutText(b, m.name, 28);
  Put8(b, 0x1A), Put8(b, 16), Put16(b, 0);
  Put16(b, int(orders));
  Put16(b, int(m.instruments.size()));
  Put16(b, int(m.patterns.size()));
  Put16(b, m.fastSlides ? 64 : 0);
  Put16(b, m.s3mVersion);
  Put16(b, 2);  // unsigned samples, as ST3 writes them
  PutText(b, "SCRM", 4);
  Put8(b, m.globalVolume), Put8(b, m.speed), Put8(b, m.bpm);
  Put8(b, (m.mono ? 0 : 0x80) | (m.masterVolume & 127));
  Put8(b, m.ultraClicks), Put8(b, 252);
  b.resize(0x36, 0);
  Put16(b, m.s3mReserved);
  b.resize(0x40, 0);
  // Channels alternate left and right, as ST3 sets them up, after the AdLib ones.
  for (int ch = 0; ch < 32; ch++)
    Put8(b, ch < m.adlibChannels ? 16 + ch : ch < m.channels ? (ch & 1 ? 8 : 0) + ch / 2 : 255);
  for (size_t i = 0; i < orders; i++) Put8(b, i < m.orders.size() ? m.orders[i] : 255);
  size_t pointers = b.size();
  b.resize(b.size() + 2 * (m.instruments.size() + m.patterns.size()), 0);
  // Without pannings of their own the defaults hold.
  for (int ch = 0; ch < 32; ch++)
    Put8(b, ch < int(m.channelPanning.size()) ? 0x20 | (m.channelPanning[ch] * 15 + 32) / 64 : 0);
  std::vector<size_t> headers;
  uint32_t gus = 1;  // ST3 leaves the first 32 bytes of the card's memory unused
  for (size_t i = 0; i < m.instruments.size(); i++) {
    Align16(b);
    PatchParapointer(b, pointers + 2 * i, b.size());
    headers.push_back(b.size());
    const MwInstrument &ins = m.instruments[i];
    const MwSample *s = ins.samples.empty() ? nullptr : &ins.samples[0];
    PutSampleHeader(b, s, ins.adlib, m.gusAddresses && s ? gus : 0);
    if (s) gus += uint32_t(s->data.size() * (s->sixteenBit ? 2 : 1) + 31) / 32;
  }
  for (size_t i = 0; i < m.patterns.size(); i++) {
    Align16(b);
    PatchParapointer(b, pointers + 2 * (m.instruments.size() + i), b.size());
    PutPattern(b, m.patterns[i]);
  }
  for (size_t i = 0; i < m.instruments.size(); i++) {
    if (m.instruments[i].samples.empty() || !m.instruments[i].adlib.empty()) continue;
    const MwSample &s = m.instruments[i].samples[0];
    Align16(b);
    size_t paragraph = b.size() >> 4;
    b[headers[i] + 0x0D] = uint8_t(paragraph >> 16);
    b[headers[i] + 0x0E] = uint8_t(paragraph), b[headers[i] + 0x0F] = uint8_t(paragraph >> 8);
    for (int16_t v : s.data)
      if (s.sixteenBit) Put16(b, v + 32768);
      else Put8(b, (v >> 8) + 128);
  }
  return b;
}
