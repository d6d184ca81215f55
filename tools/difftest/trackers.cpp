// What each tracker writes, from the public format documents, checked with
// the reference player's --info (difftest --check-trackers).
#include "trackers.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

const std::vector<TrackerProfile> &Trackers() {
  static const std::vector<TrackerProfile> table = {
      {"ft2", "xm", "FastTracker 2 or compatible", "FastTracker v2.00   ", 0, 0, 0,
       SPACE_PADDED | NAME_LENGTHS | EMPTY_HEADER_SIZE, 1, 32},
      {"milky", "xm", "MilkyTracker", "MilkyTracker        ", 0, 0, 0, 0, 1, 32},
      {"openmpt", "xm", "OpenMPT 1.30.11.00", "OpenMPT 1.30.11.00  ", 0, 0, 0, ZERO_SONG_NAME, 1,
       32},
      // ModPlug Tracker took FastTracker II's name; its zero-padded song name gives it away.
      {"mpt116", "xm", "ModPlug Tracker 1.10 - 1.16", "FastTracker v2.00   ", 0, 0, 0,
       ZERO_SONG_NAME, 1, 32},
      {"mpt10", "xm", "ModPlug Tracker 1.0 beta", "FastTracker v 2.00  ", 0, 0, 0, ZERO_SONG_NAME,
       1, 32},
      {"madtracker", "xm", "MadTracker 2.0", "MadTracker 2.0\0\0\0\0\0\0", 0, 0, 0, 0, 1, 32},
      {"rst", "xm", "rst's SoundTracker", "rst's SoundTracker  ", 0, 0, 0, SPACE_PADDED, 1, 32},

      {"pt", "mod", "Generic ProTracker or compatible", "M.K.", 0, 0, 0, 0, 4, 4},
      // Soundtracker's 15 instruments and no signature; Startrekker's four channels.
      {"soundtracker", "mod", "SoundTracker 2.0 / 2.1 / 2.2", "", 0, 0, 0, 0, 4, 4},
      {"flt4", "mod", "Startrekker", "FLT4", 0, 0, 0, 0, 4, 4},
      {"xchn", "mod", "Generic MOD-compatible Tracker", "%dCHN", 0, 0, 0, 0, 1, 9},
      {"xxch", "mod", "Generic MOD-compatible Tracker", "%dCH", 0, 0, 0, 0, 10, 32},
      {"octa", "mod", "Oktalyzer", "OCTA", 0, 0, 0, 0, 8, 8},
      {"cd81", "mod", "Octalyser (Atari)", "CD81", 0, 0, 0, 0, 8, 8},

      {"st3", "s3m", "Scream Tracker 3.20 (GUS)", "", 0x1320, 0, 0, GUS_ADDRESSES | ULTRA_CLICKS, 1,
       16},
      {"it", "s3m", "Impulse Tracker 2.14", "", 0x3214, 0, 0, 0, 1, 16},
      {"schism", "s3m", "Schism Tracker 0.50", "", 0x4050, 0, 0, 0, 1, 16},
      {"openmpt", "s3m", "OpenMPT 1.30.11.00", "", 0x5130, 0, 0x1100, ULTRA_CLICKS, 1, 16},
      // ModPlug Tracker says Scream Tracker 3.20 but writes no ultra-click value.
      {"mpt", "s3m", "ModPlug Tracker / OpenMPT 1.17", "", 0x1320, 0, 0,
       ALL_PANNINGS | ORDERS_OF_16, 1, 16},

      {"it", "it", "Impulse Tracker 2.14", "", 0x0214, 0x0214, 0, 0, 1, 32},
      {"it214p3", "it", "Impulse Tracker 2.14p3", "", 0x0217, 0x0214, 0, 0, 1, 32},
      {"schism", "it", "Schism Tracker 0.50", "", 0x1050, 0x0214, 0, 0, 1, 32},
      // OpenMPT's compatibility export keeps its version's low bytes in the reserved field.
      {"openmpt", "it", "OpenMPT 1.30.11.00 (compatibility export)", "", 0x5130, 0x0214, 0x1100, 0,
       1, 32},
      {"mpt116", "it", "ModPlug Tracker 1.09 - 1.16", "", 0x0217, 0x0200, 0, UNUSED_CHANNELS_OFF, 1,
       32},
      {"mpt109", "it", "ModPlug Tracker b3.3 - 1.09", "", 0x0214, 0x0202, 0, 0, 1, 32},
  };
  return table;
}

const TrackerProfile *FindTracker(const std::string &format, const std::string &id) {
  for (const TrackerProfile &t : Trackers())
    if (format == t.format && (id.empty() || id == t.id)) return &t;
  return nullptr;
}

void ApplyTracker(const TrackerProfile &t, MwModule &m) {
  const std::string format = t.format;
  if (format == "xm") {
    m.trackerName.assign(t.name, 20);
    m.songNamePad = t.writes & ZERO_SONG_NAME ? 0 : ' ';
    m.namePad = t.writes & SPACE_PADDED ? ' ' : 0;
    m.nameLengths = t.writes & NAME_LENGTHS;
    m.emptyHeaderSize = t.writes & EMPTY_HEADER_SIZE;
  } else if (format == "mod") {
    // Soundtracker's limits, which a file without a signature must keep to
    // be taken for one: samples of at most 9999 words, notes of its three octaves.
    if (!*t.name) {
      for (MwInstrument &ins : m.instruments)
        for (MwSample &s : ins.samples) {
          if (s.data.size() > 19998) s.data.resize(19998);
          if (s.loopStart >= s.data.size()) s.loopStart = s.loopLength = 0;
          s.loopLength = std::min<uint32_t>(s.loopLength, uint32_t(s.data.size()) - s.loopStart);
        }
      for (MwPattern &p : m.patterns)
        for (MwCell &c : p.cells)
          if (c.note && c.note < 97) c.note = uint8_t(std::max(37, std::min(72, int(c.note))));
    }
    char signature[8];
    snprintf(signature, sizeof signature, t.name, m.channels);
    m.signature = signature;
  } else if (format == "s3m") {
    m.s3mVersion = t.version;
    m.s3mReserved = uint16_t(t.reserved);
    m.ultraClicks = t.writes & ULTRA_CLICKS ? 16 : 0;
    m.gusAddresses = t.writes & GUS_ADDRESSES;
    m.s3mOrdersOf16 = t.writes & ORDERS_OF_16;
    if (t.writes & ALL_PANNINGS)
      for (int ch = int(m.channelPanning.size()); ch < m.channels; ch++)
        m.channelPanning.push_back(ch & 1 ? 48 : 16);
  } else {
    m.createdWith = t.version;
    m.compatibleWith = t.compatible;
    m.itReserved = t.reserved;
    if (t.writes & UNUSED_CHANNELS_OFF) {
      while (int(m.channelPanning.size()) < m.channels) m.channelPanning.push_back(32);
      m.channelPanning.resize(64, 0xFF);
    }
  }
}
