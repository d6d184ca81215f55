// MPEG audio streams (MPEG-1, 2 and 2.5; Layers I, II and III): the frame
// walk, the tags and the length are ours; the samples come from the system's
// codec behind the small interface at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One frame header, decoded.
struct Mp3Header {
  unsigned version = 0;   // 10 = MPEG-1, 20 = MPEG-2, 25 = MPEG-2.5
  unsigned layer = 0;     // 1..3
  unsigned rate = 0;      // samples per second: 8000..48000
  unsigned channels = 0;  // 1 or 2
  unsigned bitrate = 0;   // bits per second
  bool crc = false;       // a 16-bit check follows the header
  size_t size = 0;        // bytes of the whole frame, header included
  unsigned samples = 0;   // per channel: 384, 576 or 1152
};

// True when the four bytes at `p` are a frame header we decode (free-format
// and reserved fields refused).
bool ParseMp3Header(const uint8_t *p, Mp3Header &h);

// Where a file's frames lie, and how long it plays.
struct Mp3Layout {
  Mp3Header first;      // of the first audio frame; every frame shares its kind
  size_t begin = 0;     // first audio frame
  size_t end = 0;       // end of the frame data: trailing tags excluded
  uint64_t frames = 0;  // audio frames to decode (an info frame is not one)
  uint64_t skip = 0;    // decoded sample frames dropped at the start
  uint64_t length = 0;  // sample frames played after them
};

// True, with `layout` filled, when the file starts with an ID3v2 tag followed
// by frames, or with several consecutive frames of one kind.
bool ParseMp3(const uint8_t *file, size_t size, Mp3Layout &layout);

// The frame at `at` or, past a stretch of bad bytes, the next one of the
// layout's kind; `at` moves past it. False at the end of the frame data.
bool NextMp3Frame(const uint8_t *file, const Mp3Layout &layout, size_t &at, Mp3Header &frame);

// The codec: fed whole frames in order from the first audio frame, it gives
// out 16-bit interleaved samples, possibly some frames late.
struct Mp3Codec;
// Null when the system has no decoder for that kind of frame.
Mp3Codec *Mp3CodecOpen(const Mp3Header &kind);
// Appends what the frame gives out to `pcm`; false when the codec fails.
bool Mp3CodecFeed(Mp3Codec *codec, const uint8_t *frame, size_t size, std::vector<int16_t> &pcm);
// After the last frame: appends what the codec still holds.
void Mp3CodecFlush(Mp3Codec *codec, std::vector<int16_t> &pcm);
// Forgets every frame fed: the next one decodes as in a fresh codec.
void Mp3CodecReset(Mp3Codec *codec);
void Mp3CodecClose(Mp3Codec *codec);
