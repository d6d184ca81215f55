// MPEG audio frames and the tags around them: what makes a file MP3, where
// its frames lie, and how many samples it plays once the encoder's delay and
// padding are trimmed.
#include <cstring>

#include "formats/mp3.h"

namespace {

// Kilobits per second by [MPEG-1 or not][layer - 1][index]; 0 = free format.
const uint16_t kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
const unsigned kRates[3] = {44100, 48000, 32000};  // MPEG-1; halved for 2, quartered for 2.5

// A file needs this many frames in a row, each of the first one's kind, to
// count as MP3: sync words turn up in any binary file, four chained ones do not.
constexpr unsigned kChain = 4;
// Layer III decoders give out each sample this much later than the encoder
// took it in; LAME's delay does not count it.
constexpr unsigned kDecoderDelay = 529;

uint32_t Be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

bool SameKind(const Mp3Header &a, const Mp3Header &b) {
  return a.version == b.version && a.layer == b.layer && a.rate == b.rate &&
         a.channels == b.channels;
}

// A header of `kind` at `at` whose frame ends within `end`.
bool FrameAt(const uint8_t *file, size_t at, size_t end, const Mp3Header &kind, Mp3Header &h) {
  return end - at >= 4 && ParseMp3Header(file + at, h) && SameKind(h, kind) && h.size <= end - at;
}

// Frames chained from `at` (up to kChain); `whole` says whether they reach
// exactly to `end`.
unsigned ChainFrom(const uint8_t *file, size_t at, size_t end, bool &whole) {
  Mp3Header kind, h;
  whole = false;
  if (end - at < 4 || !ParseMp3Header(file + at, kind)) return 0;
  unsigned n = 0;
  while (n < kChain && FrameAt(file, at, end, kind, h)) ++n, at += h.size;
  whole = at == end;
  return n;
}

// Past the ID3v2 tags at the start (any version; an extended header lies
// within the size, a footer adds ten bytes). Returns the offset after them.
size_t SkipId3v2(const uint8_t *file, size_t size) {
  size_t at = 0;
  while (size - at >= 10 && !memcmp(file + at, "ID3", 3) && file[at + 3] != 0xFF &&
         file[at + 4] != 0xFF &&
         !((file[at + 6] | file[at + 7] | file[at + 8] | file[at + 9]) & 0x80)) {
    const uint8_t *p = file + at;
    size_t body = size_t(p[6]) << 21 | p[7] << 14 | p[8] << 7 | p[9];
    size_t whole = 10 + body + (p[5] & 0x10 ? 10 : 0);
    at = whole < size - at ? at + whole : size;
  }
  return at;
}

// The end of the frame data: an ID3v1 tag and an APE tag (footer last,
// header optional) at the end of the file are not frames.
size_t DataEnd(const uint8_t *file, size_t size, size_t begin) {
  size_t end = size;
  if (end - begin >= 128 && !memcmp(file + end - 128, "TAG", 3)) end -= 128;
  if (end - begin >= 32 && !memcmp(file + end - 32, "APETAGEX", 8)) {
    const uint8_t *f = file + end - 32;
    uint64_t tag = uint64_t(f[12] | f[13] << 8 | f[14] << 16) | uint64_t(f[15]) << 24;
    if (f[23] & 0x80) tag += 32;  // the header
    end = tag <= end - begin ? end - size_t(tag) : begin;
  }
  return end;
}

// What an info frame at the start of the frame data says. Such a frame holds
// no audio.
struct InfoFrame {
  uint64_t frames = 0;              // frames it counts (0: not given); LAME's leave itself out
  bool gapless = false;             // a Xing or Info header: trimmed as mpg123 trims
  unsigned delay = 0, padding = 0;  // LAME's encoder delay and padding, in samples
};

// False when the frame is audio: no Xing, Info or VBRI header in it.
bool ReadInfoFrame(const uint8_t *frame, const Mp3Header &h, InfoFrame &info) {
  if (h.layer != 3) return false;
  if (h.size >= 36 + 18 && !memcmp(frame + 36, "VBRI", 4)) return true;
  bool mpeg1 = h.version == 10;
  size_t at =
      4 + (h.crc ? 2 : 0) + (mpeg1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17));
  if (h.size < at + 8 || (memcmp(frame + at, "Xing", 4) && memcmp(frame + at, "Info", 4)))
    return false;
  info.gapless = true;
  uint32_t flags = Be32(frame + at + 4);
  at += 8;
  if ((flags & 1) && h.size >= at + 4) info.frames = Be32(frame + at);
  at += (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
  // The LAME extension: the encoder's name, then delay and padding, 12 bits
  // each, 21 bytes in. FFmpeg's encoder writes the same layout.
  if (h.size >= at + 24 && (!memcmp(frame + at, "LAME", 4) || !memcmp(frame + at, "Lav", 3))) {
    const uint8_t *p = frame + at + 21;
    info.delay = p[0] << 4 | p[1] >> 4;
    info.padding = (p[1] & 15) << 8 | p[2];
  }
  return true;
}

}  // namespace

bool ParseMp3Header(const uint8_t *p, Mp3Header &h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  unsigned versionBits = p[1] >> 3 & 3, layerBits = p[1] >> 1 & 3;
  unsigned bitrateIndex = p[2] >> 4, rateIndex = p[2] >> 2 & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3 || (p[3] & 3) == 2)
    return false;  // reserved, free format, or an emphasis no encoder writes
  bool mpeg1 = versionBits == 3;
  h.version = mpeg1 ? 10 : versionBits == 2 ? 20 : 25;
  h.layer = 4 - layerBits;
  h.rate = kRates[rateIndex] >> (mpeg1 ? 0 : versionBits == 2 ? 1 : 2);
  h.channels = (p[3] >> 6) == 3 ? 1 : 2;
  h.bitrate = kBitrates[mpeg1 ? 0 : 1][h.layer - 1][bitrateIndex] * 1000u;
  h.crc = !(p[1] & 1);
  unsigned padding = p[2] >> 1 & 1;
  if (h.layer == 1) {
    h.size = (12 * h.bitrate / h.rate + padding) * 4;
    h.samples = 384;
  } else {
    bool half = h.layer == 3 && !mpeg1;  // Layer III of MPEG-2 and 2.5: half frames
    h.size = (half ? 72 : 144) * h.bitrate / h.rate + padding;
    h.samples = half ? 576 : 1152;
  }
  return true;
}

bool NextMp3Frame(const uint8_t *file, const Mp3Layout &l, size_t &at, Mp3Header &frame) {
  for (bool lost = false; at < l.end && l.end - at >= 4; ++at, lost = true) {
    Mp3Header h;
    if (!ParseMp3Header(file + at, h) || !SameKind(h, l.first)) continue;
    // A frame cut off by the end of the file ends the stream.
    if (h.size > l.end - at) {
      if (lost) continue;
      break;
    }
    // Past bad bytes, a header counts only when the next frame follows it.
    Mp3Header next;
    if (lost && at + h.size != l.end && !FrameAt(file, at + h.size, l.end, l.first, next)) continue;
    frame = h;
    at += h.size;
    return true;
  }
  at = l.end;
  return false;
}

bool ParseMp3(const uint8_t *file, size_t size, Mp3Layout &l) {
  size_t at = SkipId3v2(file, size);
  bool tagged = at > 0;
  l.end = DataEnd(file, size, at);
  // After a tag, the frames may follow padding or stray bytes; without one,
  // they start the file. Either way a chain of frames must confirm them.
  bool whole = false;
  unsigned chained = 0;
  if (tagged) {
    while (at < l.end && (chained = ChainFrom(file, at, l.end, whole)) < kChain &&
           !(whole && chained))
      ++at;
  } else {
    chained = ChainFrom(file, 0, l.end, whole);
  }
  if (chained < kChain && !(whole && chained >= (tagged ? 1 : 2))) return false;
  ParseMp3Header(file + at, l.first);

  InfoFrame info;
  l.begin = at;
  if (ReadInfoFrame(file + at, l.first, info)) l.begin += l.first.size;
  // Prescan: every frame header, so the length is exact whatever the bit rates.
  l.frames = 0;
  Mp3Header frame;
  for (at = l.begin; (!info.frames || l.frames < info.frames) && NextMp3Frame(file, l, at, frame);)
    ++l.frames;
  const uint64_t spf = l.first.samples, decoded = l.frames * spf;
  l.skip = 0;
  l.length = decoded;
  if (info.gapless) {
    // As mpg123 plays such a file: the encoder's delay and the decoder's go
    // at the start; the end falls the padding before the counted frames'
    // end, in the decoder's time, when the file reaches that far.
    uint64_t counted = (info.frames ? info.frames : l.frames) * spf + kDecoderDelay;
    uint64_t end = counted > info.padding ? counted - info.padding : 0;
    if (end > decoded) end = decoded;
    l.skip = info.delay + kDecoderDelay;
    l.length = end > l.skip ? end - l.skip : 0;
  }
  return true;
}
