// Scream Tracker 3 modules: a header with parapointers (offsets in 16-byte
// paragraphs) to the sample headers and packed patterns.
#include <algorithm>
#include <cstring>

#include "formats/reader.h"
#include "player/module.h"
#include "player/trackers.h"

enum { S3M_ROWS = 64, S3M_CHANNELS = 32 };

// Reads one sample header and its PCM data, or an AdLib instrument's
// registers; packed samples stay silent, and data cut short by the end of
// the file keeps the frames it holds; C2SPD is held to `rateMax`. False
// when the header lies outside the file.
static bool ReadSample(Reader &r, size_t at, bool unsignedData, uint32_t rateMax, Sample &s) {
  if (!r.Has(at, 0x50)) return false;
  s.hasPanning = false;
  s.volume = uint8_t(r.U8(at + 0x1C) > 64 ? 64 : r.U8(at + 0x1C));
  uint32_t rate = r.U32(at + 0x20);
  s.rate = rate ? (rate > rateMax ? rateMax : rate) : 8363;
  if (r.U8(at) != 1 || r.U8(at + 0x1E) != 0) {
    SetSampleFrames(s, {}, 0, 0, false);
    s.isAdlib = r.U8(at) == 2;  // a melody instrument; the drums (3..7) stay silent
    if (s.isAdlib) memcpy(s.adlib, r.data + at + 0x10, sizeof s.adlib);
    return true;
  }
  size_t data = (size_t(r.U8(at + 0x0D)) << 16 | r.U16(at + 0x0E)) * 16;
  uint32_t length = r.U32(at + 0x10), loopStart = r.U32(at + 0x14), loopEnd = r.U32(at + 0x18);
  unsigned flags = r.U8(at + 0x1F);
  bool stereo = flags & 2, sixteen = flags & 4;
  if (data > r.size) data = r.size;
  size_t width = sixteen ? 2 : 1,
         stored = (r.size - data) / width;  // the left frames, then the right
  std::vector<float> frames(length < stored ? length : stored);
  const uint8_t *p = r.data + data;
  auto value = [&](size_t i) {
    int v = sixteen ? int(p[2 * i] | p[2 * i + 1] << 8) : p[i];
    int bias = unsignedData ? (sixteen ? 32768 : 128) : 0;
    int signedValue = sixteen ? int16_t(v - bias) : int8_t(v - bias);
    return float(signedValue) * (sixteen ? 1.0f / 32768 : 1.0f / 128);
  };
  // A stereo sample stores all its left frames, then all its right ones: mixed here.
  for (size_t i = 0; i < frames.size(); i++)
    frames[i] = stereo && length + i < stored ? (value(i) + value(length + i)) * 0.5f : value(i);
  // A loop of the first frame alone is none: ProTracker's way of writing no
  // loop, kept by modules converted from it.
  bool looped = (flags & 1) && loopEnd > loopStart && loopEnd > 1;
  SetSampleFrames(s, std::move(frames), loopStart, looped ? loopEnd - loopStart : 0, false);
  return true;
}

// A packed pattern: per row, entries of a channel byte and the fields it
// announces, closed by a zero byte.
static bool ReadPattern(Reader &r, size_t at, Pattern &p, int channels, bool itLetters) {
  p.rows = S3M_ROWS;
  p.cells.assign(size_t(S3M_ROWS) * channels, Cell{});
  size_t pos = at + 2;
  for (int row = 0; row < S3M_ROWS; row++) {
    for (;;) {
      unsigned what = r.U8(pos++);
      if (!r.ok) return false;
      if (what == 0) break;
      Cell c{};
      if (what & 32) {
        unsigned note = r.U8(pos), ins = r.U8(pos + 1);
        pos += 2;
        if (note == 254) c.note = NOTE_CUT;  // ST3's ^^ stops the note
        else if (note < 254 && (note & 15) < 12 && note >> 4 < 10)
          c.note = uint8_t((note >> 4) * 12 + (note & 15) + 1);
        c.instrument = uint8_t(ins);
      }
      if (what & 64) {
        unsigned v = r.U8(pos++);
        c.volume = uint8_t(0x10 + (v > 64 ? 64 : v));
      }
      if (what & 128) {
        SetStEffect(c, int(r.U8(pos)), int(r.U8(pos + 1)), ST3, itLetters);
        pos += 2;
      }
      int ch = int(what & 31);
      if (ch < channels) p.cells[size_t(row) * channels + ch] = c;
    }
  }
  return r.ok;
}

// The tracker that saved the file, from the version word's top digit.
// ModPlug Tracker (and OpenMPT before it wrote its own version) says it is
// ST3.20, but unlike ST3 writes no ultra-click removal, no special data,
// only the Amiga-limits and fast-slides flags, and multiples of 16 orders.
static SavedBy S3mSaver(const uint8_t *data) {
  unsigned version = data[0x28] | data[0x29] << 8;
  unsigned orders = data[0x20] | data[0x21] << 8, flags = data[0x26] | data[0x27] << 8;
  unsigned special = data[0x3E] | data[0x3F] << 8;
  switch (version >> 12) {
    case 1:
      return version == 0x1320 && data[0x34] == 0 && !special && !(flags & ~0x50u) &&
                     orders % 16 == 0
                 ? SAVED_MODPLUG_S3M
                 : SAVED_ST3;
    case 3: return SAVED_IT_S3M;
    case 4: return version == 0x4100 ? SAVED_ST3 : SAVED_SCHISM_S3M;  // 4100 is BeRoTracker's
    case 5: return SAVED_OPENMPT_S3M;
  }
  return SAVED_ST3;
}

// ST3 keeps each sample's address in a Gravis card's memory (in 32-byte
// units, from 1); on a SoundBlaster it writes 0 or 1. ST3.20 also writes
// the click removal or the pan table mark; a file with neither may be
// another tracker's under its version, and ST3.00 wrote no addresses.
static St3Card St3CardOf(const uint8_t *data, unsigned highestAddress) {
  unsigned version = data[0x28] | data[0x29] << 8;
  if (version >> 12 != 1 || !(version == 0x1300 || data[0x34] || data[0x35])) return CARD_UNKNOWN;
  if (highestAddress > 1) return CARD_GRAVIS;
  return highestAddress == 1 || version == 0x1300 ? CARD_SOUNDBLASTER : CARD_UNKNOWN;
}

bool LoadS3m(const uint8_t *data, size_t size, Module &m) {
  Reader r{data, size};
  if (size < 0x60 || memcmp(data + 0x2C, "SCRM", 4) != 0 || data[0x1D] != 16) return false;
  unsigned orders = r.U16(0x20), instruments = r.U16(0x22), patterns = r.U16(0x24);
  unsigned flags = r.U16(0x26), version = r.U16(0x28), format = r.U16(0x2A);
  size_t insList = 0x60 + orders, patList = insList + 2 * instruments,
         panList = patList + 2 * patterns;
  if (orders > 256 || instruments > 255 || patterns > 256 || !r.Has(0, panList)) return false;
  int channels = 0;
  for (int ch = 0; ch < S3M_CHANNELS; ch++)
    if (data[0x40 + ch] != 255) channels = ch + 1;
  if (channels == 0) return false;

  m.format = "S3M";
  SetSaver(m, S3mSaver(data));
  m.channels = channels;
  m.fastSlides = version == 0x1300 || (flags & 64);  // ST3.00 slid volumes on every tick
  m.globalVolume = data[0x30] > 64 ? 64 : data[0x30];
  m.speed = data[0x31] && data[0x31] != 255 ? data[0x31] : 6;
  int lowest = Rules(m).tempoSlideMin;  // below it ST3 plays at 125, the others at it
  m.bpm = data[0x32] >= lowest ? data[0x32] : Rules(m).slowHeaderTempo ? lowest : 125;
  unsigned master = data[0x33] & 127;
  // A mono master volume of 2 or 18 mixes as 32, as the reference plays them.
  if ((data[0x33] | 16) == 18) master = 32;
  m.mixVolume = master == 0 ? 48 : master < 16 ? 16 : int(master);  // 0: the usual 48
  m.stereo = data[0x33] & 128;
  bool panTable = data[0x35] == 252 && r.Has(panList, S3M_CHANNELS);
  for (int ch = 0; ch < channels; ch++) {
    unsigned setting = data[0x40 + ch], kind = setting & 127;
    // Channels 0-7 are left, 8-15 right, or all centred in a mono file; a
    // panning of the file's own holds either way. A sample on an AdLib
    // melody channel plays in the middle, as the AdLib does, the file's
    // panning aside. Disabled channels and the AdLib drums stay silent.
    bool melody = kind >= 16 && kind < 25;
    int pan = !m.stereo || melody ? 128 : kind < 8 ? 3 * 17 : 12 * 17;
    if (panTable && !melody && (data[panList + ch] & 0x20)) pan = (data[panList + ch] & 15) * 17;
    m.channelPanning.push_back(uint8_t(pan));
    m.channelMuted.push_back(setting & 128 || kind >= 25);
  }

  unsigned address = 0;  // the highest sample address
  for (unsigned i = 0; i < instruments; i++) {
    Sample s;
    size_t at = size_t(r.U16(insList + 2 * i)) * 16;
    if (!ReadSample(r, at, format == 2, Rules(m).rateMax, s)) return false;
    address = std::max(address, unsigned(r.U16(at + 0x28)));
    m.samples.push_back(std::move(s));
    m.instruments.push_back(SampleInstrument(uint16_t(i)));
  }
  m.card = St3CardOf(data, address);
  // The Gravis card has no master volume: ST3 mixes there at the usual 48.
  if (m.card == CARD_GRAVIS) m.mixVolume = 48;
  // Channels A1..A9 play the AdLib instruments on the OPL2's melody channels.
  bool adlib = false;
  for (const Sample &s : m.samples) adlib = adlib || s.isAdlib;
  for (int ch = 0; adlib && ch < channels; ch++) {
    unsigned setting = data[0x40 + ch];
    m.adlibChannel.push_back(uint8_t(setting >= 16 && setting <= 24 ? setting - 15 : 0));
  }
  m.patterns.resize(patterns);
  for (unsigned i = 0; i < patterns; i++) {
    size_t at = size_t(r.U16(patList + 2 * i)) * 16;
    // A pattern stored with no data is empty; its cells stay unallocated.
    if (at && !ReadPattern(r, at, m.patterns[i], channels, Rules(m).itLetters)) return false;
  }
  return SetStOrders(m, data + 0x60, orders, patterns) && r.ok;
}
