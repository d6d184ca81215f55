// The volume column: XM's commands, and IT's ranges with their memories.
#include "player/effects.h"
#include "player/trackers.h"

static void VolumeColumnFirstTick(Channel &c, int v) {
  int x = v & 15;
  switch (v >> 4) {
    case 1:
    case 2:
    case 3:
    case 4: c.volume = c.outVolume = v - 0x10 > 64 ? 64 : v - 0x10, c.quickVolume = true; break;
    case 5:
      if (v == 0x50) c.volume = c.outVolume = 64, c.quickVolume = true;
      break;
    case 8: c.volume = c.outVolume = Clamp(c.volume - x, 0, 64); break;
    case 9: c.volume = c.outVolume = Clamp(c.volume + x, 0, 64); break;
    case 6:
    case 7:  // the slide's speed is Axy's memory too, as A00, 500 and 600 recall it
      if (x) c.volSlide = uint8_t(v >> 4 == 6 ? x : x << 4);
      break;
    case 10:
      if (x) c.vibSpeed = uint8_t(x * 4);
      break;
    case 11:
      if (x) c.vibDepth = uint8_t(x * 4);
      break;
    case 12: c.panning = x * 16; break;
    case 15:
      if (x) c.portaSpeed = x * 64;
      break;
  }
}

static void VolumeColumnTick(Player &p, Channel &c, int v) {
  int x = v & 15;
  switch (v >> 4) {
    case 6: c.volume = c.outVolume = Clamp(c.volume - x, 0, 64); break;
    case 7: c.volume = c.outVolume = Clamp(c.volume + x, 0, 64); break;
    case 11: Vibrato(*p.module, c); break;
    case 13:
      c.panning = x || !Rules(*p.module).panSlideZeroLeft ? Clamp(c.panning - x, 0, 255) : 0;
      break;
    case 14: c.panning = Clamp(c.panning + x, 0, 255); break;
    case 15: TonePorta(p, c); break;
  }
}

// IT's volume column, stored as its byte + 1: ranges of 10 values each
// after the volumes, with memories of their own or shared with E/F and G.
enum {
  ITV_FINE_UP = 65,
  ITV_FINE_DOWN = 75,
  ITV_UP = 85,
  ITV_DOWN = 95,
  ITV_PORTA_DOWN = 105,
  ITV_PORTA_UP = 115,
  ITV_PANNING = 128,
  ITV_TONE_PORTA = 193,
  ITV_VIBRATO = 203,
  ITV_END = 213
};

static bool ItVolumeIn(int v, int from) { return v >= from && v < from + 10; }

static void ItVolumeColumn(Player &p, Channel &c, int byte, bool first) {
  const Module &m = *p.module;
  int v = byte - 1;
  if (v < 0) return;
  if (v <= 64 || (v >= ITV_PANNING && v <= ITV_PANNING + 64)) {
    if (first && v <= 64) c.volume = c.outVolume = v;
    if (first && v >= ITV_PANNING) SetPanning(c, Clamp((v - ITV_PANNING) * 4, 0, 255));
    return;
  }
  int x = 0;
  for (int from : {ITV_FINE_UP, ITV_FINE_DOWN, ITV_UP, ITV_DOWN, ITV_PORTA_DOWN, ITV_PORTA_UP,
                   ITV_TONE_PORTA, ITV_VIBRATO})
    if (ItVolumeIn(v, from)) x = v - from;
  if (v < ITV_PORTA_DOWN) {
    if (first && x) c.volumeColumnSlide = uint8_t(x);
    int up = v < ITV_FINE_DOWN || ItVolumeIn(v, ITV_UP) ? 1 : -1;
    bool fine = v < ITV_UP;
    if (fine == first) c.volume = c.outVolume = Clamp(c.volume + up * c.volumeColumnSlide, 0, 64);
  } else if (v < ITV_PORTA_UP + 10) {
    if (first && x) c.memory[MEM_E] = uint8_t(x * 4);
    if (!first) SlidePeriod(p, c, (v < ITV_PORTA_UP ? 4 : -4) * c.memory[MEM_E]);
  } else if (ItVolumeIn(v, ITV_TONE_PORTA)) {
    static const uint8_t speeds[10] = {0, 1, 4, 8, 16, 32, 64, 96, 128, 255};
    uint8_t &memory = c.memory[m.linkedPorta ? MEM_E : MEM_G];
    if (first && x) memory = speeds[x];
    if (first) c.portaSpeed = memory * 4;
    else TonePorta(p, c);
  } else if (ItVolumeIn(v, ITV_VIBRATO)) {
    if (first && x) c.vibDepth = uint8_t(x * 4);
    Vibrato(m, c, false, first);
  }
}

void VolumeColumn(Player &p, Channel &c, const Cell &cell, bool first) {
  Tracker t = p.module->tracker;
  if (t == IT) return ItVolumeColumn(p, c, cell.volume, first);
  if (t == PROTRACKER) return;
  if (!first) return VolumeColumnTick(p, c, cell.volume);
  // FT2 ignores a volume-column panning beside a delayed key off.
  bool panOff = t == FT2 && c.delayTick >= 0 && cell.note == NOTE_OFF && (cell.volume >> 4) == 12;
  if (!panOff) VolumeColumnFirstTick(c, cell.volume);
}
bool HasTonePorta(const Module &m, const Cell &cell) {
  if (cell.effect == FX_TONE_PORTA || cell.effect == FX_PORTA_SLIDE ||
      cell.effect == FX_ST_PORTA_SLIDE)
    return true;
  if (m.tracker == IT) return ItVolumeIn(cell.volume - 1, ITV_TONE_PORTA);
  return m.tracker == FT2 && (cell.volume >> 4) == 15;
}
