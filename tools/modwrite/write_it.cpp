// Impulse Tracker 2.14 writer: header and offset tables, instruments,
// sample headers, packed patterns, then sample data (plain signed or
// compressed).
#include "bytes.h"
#include "scream_common.h"

static void Patch32(Bytes &b, size_t at, size_t value) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(value >> (8 * i));
}

static int ItNote(int note) {
  if (note == 97) return 255;
  if (note == 98) return 254;
  if (note == 99) return 246;  // any value between the notes and the cut fades
  return note + 11;
}

// The XM volume-column byte as IT's, -1 for none.
static int ItVolume(int v) {
  int x = v & 15;
  switch (v >> 4) {
    case 1:
    case 2:
    case 3:
    case 4: return v - 0x10;
    case 5: return v == 0x50 ? 64 : -1;
    case 6: return 95 + (x < 9 ? x : 9);    // slide down
    case 7: return 85 + (x < 9 ? x : 9);    // slide up
    case 8: return 75 + (x < 9 ? x : 9);    // fine down
    case 9: return 65 + (x < 9 ? x : 9);    // fine up
    case 11: return 203 + (x < 9 ? x : 9);  // vibrato depth
    case 12: return 128 + x * 64 / 15;      // panning
    case 13: return 105 + (x < 9 ? x : 9);  // XM's panning slides, which IT lacks: pitch down
    case 14: return 115 + (x < 9 ? x : 9);  // and pitch up
    case 15: return 193 + (x < 9 ? x : 9);  // tone portamento
  }
  return -1;
}

// Packed rows; a channel's fields equal to its last written ones are
// marked as repeats, and a repeated mask is not written again.
static void PutPattern(Bytes &b, const MwPattern &p) {
  Bytes packed;
  int lastMask[64], last[64][4];
  for (int ch = 0; ch < 64; ch++)
    lastMask[ch] = -1, last[ch][0] = last[ch][1] = last[ch][2] = last[ch][3] = -1;
  for (int row = 0; row < p.rows; row++) {
    for (int ch = 0; ch < p.channels && ch < 64; ch++) {
      const MwCell &c = p.cells[size_t(row) * p.channels + ch];
      int letter = EffectLetter(c);
      int fields[4] = {c.note ? ItNote(c.note) : -1, c.instrument ? c.instrument : -1,
                       ItVolume(c.volume), letter ? letter << 8 | c.param : -1};
      int mask = 0;
      for (int f = 0; f < 4; f++)
        if (fields[f] >= 0) mask |= fields[f] == last[ch][f] ? 16 << f : 1 << f;
      if (!mask) continue;
      Put8(packed, (ch + 1) | (mask == lastMask[ch] ? 0 : 128));
      if (mask != lastMask[ch]) Put8(packed, mask);
      lastMask[ch] = mask;
      for (int f = 0; f < 4; f++) {
        if (!(mask & (1 << f))) continue;
        last[ch][f] = fields[f];
        if (f == 3) Put8(packed, fields[f] >> 8);
        Put8(packed, fields[f]);
      }
    }
    Put8(packed, 0);
  }
  Put16(b, int(packed.size()));
  Put16(b, p.rows);
  Put32(b, 0);
  b.insert(b.end(), packed.begin(), packed.end());
}

static void PutEnvelope(Bytes &b, const MwEnvelope &e, bool centred, bool filter = false) {
  size_t start = b.size();
  Put8(b, (e.on ? 1 : 0) | (e.loopStart >= 0 ? 2 : 0) | (e.sustain >= 0 ? 4 : 0) |
              (e.carry ? 8 : 0) | (filter ? 128 : 0));
  Put8(b, int(e.points.size()));
  Put8(b, e.loopStart < 0 ? 0 : e.loopStart), Put8(b, e.loopEnd < 0 ? 0 : e.loopEnd);
  Put8(b, e.sustain < 0 ? 0 : e.sustain);
  Put8(b, e.sustain < 0 ? 0 : e.sustainEnd < 0 ? e.sustain : e.sustainEnd);
  for (size_t i = 0; i < 25 && i < e.points.size(); i++) {
    Put8(b, centred ? e.points[i].value - 32 : e.points[i].value);
    Put16(b, e.points[i].tick);
  }
  b.resize(start + 82, 0);
}

// The instrument's keys, on IT's note numbers, name samples of the whole list.
static void PutInstrument(Bytes &b, const MwInstrument &ins, int firstSample) {
  size_t start = b.size();
  PutText(b, "IMPI", 4);
  b.resize(start + 0x11, 0);
  Put8(b, ins.newNoteAction), Put8(b, ins.duplicateCheck), Put8(b, ins.duplicateAction);
  Put16(b, ins.fadeout / 32);
  Put8(b, ins.pitchPanSeparation & 0xFF), Put8(b, ins.pitchPanCentre);
  Put8(b, ins.globalVolume);
  Put8(b, ins.defaultPanning < 0 ? 32 | 128 : ins.defaultPanning);
  Put8(b, ins.randomVolume), Put8(b, ins.randomPanning), Put16(b, 0x0214);
  Put8(b, int(ins.samples.size())), Put8(b, 0);
  PutText(b, ins.name, 26);
  Put8(b, ins.filterCutoff < 0 ? 0 : 128 | ins.filterCutoff);
  Put8(b, ins.filterResonance < 0 ? 0 : 128 | ins.filterResonance);
  b.resize(start + 0x40, 0);
  for (int note = 0; note < 120; note++) {
    int key = note - 12 < 0 ? 0 : note - 12 > 95 ? 95 : note - 12;
    size_t sample = ins.keymap[key];
    Put8(b, size_t(note) < ins.noteMap.size() ? ins.noteMap[note] : note);
    Put8(b, sample < ins.samples.size() ? firstSample + int(sample) + 1 : 0);
  }
  PutEnvelope(b, ins.volume, false);
  PutEnvelope(b, ins.panning, true);
  PutEnvelope(b, ins.pitch, true, ins.filterEnvelope);
  b.resize(start + 0x22A, 0);
}

static void PutSampleHeader(Bytes &b, const MwSample &s, const MwInstrument &ins) {
  size_t start = b.size();
  PutText(b, "IMPS", 4);
  b.resize(start + 0x11, 0);
  Put8(b, s.globalVolume);
  bool sustain = s.sustainLength > 0;
  Put8(b, (s.data.empty() ? 0 : 1) | (s.sixteenBit ? 2 : 0) | (s.right.empty() ? 0 : 4) |
              (s.itCompression ? 8 : 0) | (s.loopLength ? 16 : 0) | (sustain ? 32 : 0) |
              (s.pingPong ? 64 : 0) | (s.sustainPingPong ? 128 : 0));
  Put8(b, s.volume);
  PutText(b, s.name, 26);
  Put8(b, 1 | (s.itCompression == 215 ? 4 : 0));  // signed; 2.15 deltas
  Put8(b, s.panning == 128 ? 32 : 128 | s.panning / 4);
  Put32(b, uint32_t(s.data.size()));
  Put32(b, s.loopStart), Put32(b, s.loopStart + s.loopLength);
  Put32(b, C4Rate(s));
  Put32(b, s.sustainStart), Put32(b, s.sustainStart + s.sustainLength);
  Put32(b, 0);  // data offset, patched later
  // IT keeps the auto-vibrato per sample: depth in half steps of XM's, and
  // a sweep as the depth added per tick.
  int sweep = ins.vibSweep ? (ins.vibDepth << 8) / ins.vibSweep : 0;
  Put8(b, ins.vibRate), Put8(b, ins.vibDepth * 2);
  Put8(b, sweep > 255 ? 255 : ins.vibSweep && sweep < 1 ? 1 : sweep);
  static const uint8_t waves[4] = {0, 2, 1, 1};  // XM sine, square, ramp down, up
  Put8(b, waves[ins.vibType & 3]);
}

std::vector<uint8_t> WriteIt(const MwModule &m) {
  std::vector<std::pair<const MwSample *, const MwInstrument *>> samples;
  std::vector<int> firstSample;
  for (const MwInstrument &ins : m.instruments) {
    firstSample.push_back(int(samples.size()));
    for (const MwSample &s : ins.samples) samples.push_back({&s, &ins});
  }
  size_t instruments = m.instrumentMode ? m.instruments.size() : 0;
  Bytes b;
  PutText(b, "IMPM", 4);
  PutText(b, m.name, 26);
  Put16(b, 0x1004);
  Put16(b, int(m.orders.size() + 1));
  Put16(b, int(instruments)), Put16(b, int(samples.size())), Put16(b, int(m.patterns.size()));
  Put16(b, m.createdWith), Put16(b, m.compatibleWith);
  Put16(b, 1 | (m.instrumentMode ? 4 : 0) | (m.linear ? 8 : 0) | (m.oldEffects ? 16 : 0) |
               (m.compatibleGxx ? 32 : 0));
  Put16(b, m.macros.empty() ? 0 : 8);  // special: MIDI macros embedded
  Put8(b, m.globalVolume * 2), Put8(b, m.masterVolume);
  Put8(b, m.speed), Put8(b, m.bpm), Put8(b, 128), Put8(b, 0);
  Put16(b, 0), Put32(b, 0), Put32(b, m.itReserved);
  for (int ch = 0; ch < 64; ch++)
    Put8(b, ch < int(m.channelPanning.size()) ? m.channelPanning[ch] : 32);
  for (int ch = 0; ch < 64; ch++)
    Put8(b, ch < int(m.channelVolume.size()) ? m.channelVolume[ch] : 64);
  for (uint8_t o : m.orders) Put8(b, o);
  Put8(b, 255);
  size_t table = b.size();
  b.resize(table + 4 * (instruments + samples.size() + m.patterns.size()), 0);
  if (!m.macros.empty()) {
    // Nine global macros, then the SFx and Zxx ones, 32 bytes each.
    b.resize(b.size() + 9 * 32, 0);
    for (size_t i = 0; i < 16 + 128; i++) PutText(b, i < m.macros.size() ? m.macros[i] : "", 32);
  }
  for (size_t i = 0; i < instruments; i++) {
    Patch32(b, table + 4 * i, b.size());
    PutInstrument(b, m.instruments[i], firstSample[i]);
  }
  std::vector<size_t> headers;
  for (size_t i = 0; i < samples.size(); i++) {
    Patch32(b, table + 4 * (instruments + i), b.size());
    headers.push_back(b.size());
    PutSampleHeader(b, *samples[i].first, *samples[i].second);
  }
  for (size_t i = 0; i < m.patterns.size(); i++) {
    Patch32(b, table + 4 * (instruments + samples.size() + i), b.size());
    PutPattern(b, m.patterns[i]);
  }
  for (size_t i = 0; i < samples.size(); i++) {
    const MwSample &s = *samples[i].first;
    Patch32(b, headers[i] + 0x48, b.size());
    // A stereo sample: all of the left channel, then all of the right.
    for (const std::vector<int16_t> *channel : {&s.data, &s.right}) {
      if (s.itCompression) {
        Bytes packed = CompressItSample(*channel, s.sixteenBit, s.itCompression == 215);
        b.insert(b.end(), packed.begin(), packed.end());
      } else {
        for (int16_t v : *channel)
          if (s.sixteenBit) Put16(b, v);
          else Put8(b, v >> 8);
      }
    }
  }
  return b;
}
