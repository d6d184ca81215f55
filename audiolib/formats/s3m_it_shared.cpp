// What the S3M and IT loaders share: the effect letters, the order list
// and plain sample instruments.
#include "player/module.h"

void SetStEffect(Cell &c, int letter, int param, Tracker tracker, bool itLetters) {
  // Letters A..Z to the player's effects; 0 = not played.
  static const uint8_t codes[27] = {0,
                                    FX_SPEED_ONLY,
                                    FX_JUMP,
                                    FX_BREAK,
                                    FX_ST_VOLUME_SLIDE,
                                    FX_ST_PORTA_DOWN,
                                    FX_ST_PORTA_UP,
                                    FX_TONE_PORTA,
                                    FX_VIBRATO,
                                    FX_TREMOR,
                                    FX_ST_ARPEGGIO,
                                    FX_ST_VIBRATO_SLIDE,
                                    FX_ST_PORTA_SLIDE,
                                    FX_CHANNEL_VOLUME,
                                    FX_CHANNEL_SLIDE,
                                    FX_OFFSET,
                                    FX_ST_PANNING_SLIDE,
                                    FX_MULTI_RETRIG,
                                    FX_TREMOLO,
                                    FX_ST_SPECIAL,
                                    FX_TEMPO,
                                    FX_FINE_VIBRATO,
                                    FX_GLOBAL_VOLUME,
                                    FX_ST_GLOBAL_SLIDE,
                                    FX_PANNING,
                                    FX_PANBRELLO,
                                    FX_MIDI_MACRO};
  c.effect = c.param = 0;
  if (letter < 1 || letter > 26 || !codes[letter]) return;
  // S3Ms play IT's channel volume, panning slide and global slide too,
  // whoever saved them; panbrello and macros only in the files of the
  // trackers that have them, elsewhere kept for ST3's one memory alone.
  bool unplayed = tracker == ST3 && letter >= 25 && !itLetters;
  c.effect = unplayed ? uint8_t(FX_ST_UNPLAYED) : codes[letter];
  c.param = uint8_t(param);
  if (letter == 24 && tracker == ST3) {
    // S3M pans 0..0x80; 0xA4 is surround.
    c.param = uint8_t(param >= 0x80 ? 255 : param * 2);
    if (param == 0xA4) c.effect = FX_SURROUND, c.param = 0;
    else if (param > 0x80) c.effect = c.param = 0;
  }
}

bool SetStOrders(Module &m, const uint8_t *orders, size_t count, size_t patterns) {
  // Where each stored position lands once the skip markers are gone.
  uint8_t position[256];
  auto next = [&] { return uint8_t(m.orders.size() < 255 ? m.orders.size() : 255); };
  m.orders.clear();
  size_t stop = 0;
  for (; stop < count && stop < 256 && orders[stop] != 255; stop++) {
    position[stop] = next();
    if (orders[stop] != 254) m.orders.push_back(orders[stop]);
  }
  if (m.orders.empty()) return false;
  for (size_t i = stop; i < 256; i++) position[i] = next();
  for (Pattern &p : m.patterns)
    for (Cell &c : p.cells)
      if (c.effect == FX_JUMP) c.param = position[c.param];
  // Orders naming a missing pattern play an empty 64-row one.
  bool missing = false;
  for (uint8_t &o : m.orders)
    if (o >= patterns) o = uint8_t(patterns), missing = true;
  if (missing) m.patterns.emplace_back();
  return true;
}

Instrument SampleInstrument(uint16_t sample) {
  Instrument ins;
  for (int k = 0; k < 120; k++) ins.sampleOf[k] = sample, ins.noteOf[k] = uint8_t(k);
  return ins;
}
