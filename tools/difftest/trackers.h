// The trackers a generated module says it was saved by: what each one
// writes into the header fields that players read to tell them apart, so
// that the reference plays the module by that tracker's rules.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "modwrite.h"

// How a tracker writes the fields beyond its name and version numbers.
enum : unsigned {
  SPACE_PADDED = 1,         // XM: song, instrument and sample names padded with spaces
  NAME_LENGTHS = 2,         // XM: a sample header's reserved byte holds its name's length
  ZERO_SONG_NAME = 4,       // XM: the song name padded with zeros
  UNUSED_CHANNELS_OFF = 8,  // IT: the channels past the last used one panned 0xFF (off)
  GUS_ADDRESSES = 16,       // S3M: each sample's Gravis memory address filled in
  ULTRA_CLICKS = 32,        // S3M: ultra-click removal for 16 voices
  ALL_PANNINGS = 64,        // S3M: every channel's panning written
  ORDERS_OF_16 = 128,       // S3M: the order list padded to a multiple of 16
  EMPTY_HEADER_SIZE = 256,  // XM: an instrument without samples still writes its sample header size
};

struct TrackerProfile {
  const char *id;         // as --tracker takes it, unique within its format
  const char *format;     // "xm", "mod", "s3m" or "it"
  const char *reference;  // the reference player's name for it (its --info "Tracker" line)
  // XM: the tracker name (20 bytes, NULs included); MOD: the signature, "%d"
  // standing for the channel count.
  const char *name;
  int version, compatible;  // IT Cwt/v and Cmwt, S3M Cwt/v
  uint32_t reserved;        // IT's reserved header field, S3M's two bytes at offset 54
  unsigned writes;          // the flags above
  int minChannels, maxChannels;
};

// Every profile, each format's own tracker first.
const std::vector<TrackerProfile> &Trackers();
// The profile `id` of `format`; "" names the format's own. Null when unknown.
const TrackerProfile *FindTracker(const std::string &format, const std::string &id);
// Fills the header fields of `m` as the tracker writes them (for MOD the
// signature from m.channels).
void ApplyTracker(const TrackerProfile &t, MwModule &m);
