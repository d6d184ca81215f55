// XM v1.04 writer: header, packed patterns, instruments with their samples.
#include "bytes.h"
#include "modwrite.h"

static void PutPattern(Bytes &b, const MwPattern &p) {
  Bytes packed;
  for (const MwCell &c : p.cells) {
    // Packed form for every cell: a mask byte, then only the fields present.
    int mask = 0x80 | (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
               (c.effect ? 8 : 0) | (c.param ? 16 : 0);
    Put8(packed, mask);
    if (c.note) Put8(packed, c.note);
    if (c.instrument) Put8(packed, c.instrument);
    if (c.volume) Put8(packed, c.volume);
    if (c.effect) Put8(packed, c.effect);
    if (c.param) Put8(packed, c.param);
  }
  Put32(b, 9);
  Put8(b, 0);
  Put16(b, p.rows);
  Put16(b, int(packed.size()));
  b.insert(b.end(), packed.begin(), packed.end());
}

static void PutEnvelopePoints(Bytes &b, const MwEnvelope &e) {
  for (size_t i = 0; i < 12; i++) {
    Put16(b, i < e.points.size() ? e.points[i].tick : 0);
    Put16(b, i < e.points.size() ? e.points[i].value : 0);
  }
}

static int EnvelopeType(const MwEnvelope &e) {
  return (e.on ? 1 : 0) | (e.sustain >= 0 ? 2 : 0) | (e.loopStart >= 0 ? 4 : 0);
}

static void PutEnvelopeMarks(Bytes &b, const MwEnvelope &e) {
  Put8(b, e.sustain < 0 ? 0 : e.sustain);
  Put8(b, e.loopStart < 0 ? 0 : e.loopStart);
  Put8(b, e.loopEnd < 0 ? 0 : e.loopEnd);
}

static void PutSampleHeader(Bytes &b, const MwSample &s, const MwModule &m) {
  uint32_t unit = s.sixteenBit ? 2 : 1;
  Put32(b, uint32_t(s.data.size()) * unit);
  Put32(b, s.loopStart * unit);
  Put32(b, s.loopLength * unit);
  Put8(b, s.volume);
  Put8(b, s.finetune);
  Put8(b, (s.loopLength ? (s.pingPong ? 2 : 1) : 0) | (s.sixteenBit ? 16 : 0));
  Put8(b, s.panning);
  Put8(b, s.relativeNote);
  Put8(b, m.nameLengths ? int(s.name.size() < 22 ? s.name.size() : 22) : 0);
  PutText(b, s.name, 22, m.namePad);
}

// Sample data is stored as differences from the previous value.
static void PutSampleData(Bytes &b, const MwSample &s) {
  int previous = 0;
  for (int16_t v : s.data) {
    int value = s.sixteenBit ? v : v >> 8;
    if (s.sixteenBit) Put16(b, value - previous);
    else Put8(b, value - previous);
    previous = value;
  }
}

static void PutInstrument(Bytes &b, const MwInstrument &ins, const MwModule &m) {
  bool any = !ins.samples.empty();
  // FT2 writes an empty instrument's sample header size too (33 bytes); others stop at 29.
  Put32(b, any ? 263 : m.emptyHeaderSize ? 33 : 29);
  PutText(b, ins.name, 22, m.namePad);
  Put8(b, 0);
  Put16(b, int(ins.samples.size()));
  if (!any && !m.emptyHeaderSize) return;
  size_t start = b.size();
  Put32(b, 40);
  if (!any) return;
  b.insert(b.end(), ins.keymap, ins.keymap + 96);
  PutEnvelopePoints(b, ins.volume);
  PutEnvelopePoints(b, ins.panning);
  Put8(b, int(ins.volume.points.size()));
  Put8(b, int(ins.panning.points.size()));
  PutEnvelopeMarks(b, ins.volume);
  PutEnvelopeMarks(b, ins.panning);
  Put8(b, EnvelopeType(ins.volume));
  Put8(b, EnvelopeType(ins.panning));
  Put8(b, ins.vibType);
  Put8(b, ins.vibSweep);
  Put8(b, ins.vibDepth);
  Put8(b, ins.vibRate);
  Put16(b, ins.fadeout);
  b.resize(start + 263 - 29, 0);  // reserved tail of the header
  for (const MwSample &s : ins.samples) PutSampleHeader(b, s, m);
  for (const MwSample &s : ins.samples) PutSampleData(b, s);
}

std::vector<uint8_t> WriteXm(const MwModule &m) {
  Bytes b;
  PutText(b, "Extended Module: ", 17);
  // Named and padded as the saving tracker writes its files, so players apply its rules.
  PutText(b, m.name, 20, m.songNamePad);
  Put8(b, 0x1A);
  PutText(b, m.trackerName, 20, ' ');
  Put16(b, 0x0104);
  Put32(b, 276);
  Put16(b, int(m.orders.size()));
  Put16(b, m.restart);
  Put16(b, m.channels);
  Put16(b, int(m.patterns.size()));
  Put16(b, int(m.instruments.size()));
  Put16(b, m.linear ? 1 : 0);
  Put16(b, m.speed);
  Put16(b, m.bpm);
  for (size_t i = 0; i < 256; i++) Put8(b, i < m.orders.size() ? m.orders[i] : 0);
  for (const MwPattern &p : m.patterns) PutPattern(b, p);
  for (const MwInstrument &ins : m.instruments) PutInstrument(b, ins, m);
  return b;
}
