// Sampled-sound streams: a sound file decoded on the fly as it plays, so a
// long file costs its size in memory and little more.
#pragma once
#include <cstddef>
#include <cstdint>

// Where a file's sample frames lie and how to read them.
struct PcmLayout {
  enum Encoding { kUnsigned, kSigned, kFloat };
  Encoding encoding = kSigned;
  unsigned channels = 0;  // 1..kMaxChannels
  unsigned bytes = 0;     // per sample: 1..4 integer, 4 or 8 float
  bool bigEndian = false;
  double rate = 0;  // frames per second, > 0
  const uint8_t *data = nullptr;
  size_t frames = 0;        // whole frames present in the file
  const char *format = "";  // "WAV", "AIFF"
};
constexpr unsigned kMaxChannels = 64;
// Higher rates are refused: they would make the resampler read that many
// frames per output frame.
constexpr double kMaxRate = 1000000;

// Each returns true and fills `layout` (pointing into `file`) when the bytes
// are a file of that format we decode; false for anything else.
bool ParseWav(const uint8_t *file, size_t size, PcmLayout &layout);
bool ParseAiff(const uint8_t *file, size_t size, PcmLayout &layout);

// One format's decoder over a file held in memory: it gives the file's frames
// in order, `channels` interleaved samples a frame in -1..1 (in WAV's channel
// order), and can start over from the first.
struct StreamDecoder {
  void *state = nullptr;
  unsigned channels = 0;    // 1..kMaxChannels
  double rate = 0;          // frames per second, > 0
  uint64_t frames = 0;      // the stream's length, known at open
  const char *format = "";  // "WAV", "AIFF", "OGG", ...
  // Decodes up to `frames` frames into out[channels * frames]; fewer only at
  // the end (of the stream, or of what a file cut short holds).
  size_t (*decode)(void *state, float *out, size_t frames) = nullptr;
  void (*rewind)(void *state) = nullptr;  // back to the first frame
  void (*release)(void *state) = nullptr;
};

// A format's opener: true, with `decoder` set up, when `file` is a stream of
// that format it decodes; the bytes stay in place while the decoder lives.
typedef bool (*OpenDecoder)(const uint8_t *file, size_t size, StreamDecoder &decoder);
bool OpenPcmDecoder(const uint8_t *file, size_t size, StreamDecoder &decoder);     // WAV, AIFF
bool OpenVorbisDecoder(const uint8_t *file, size_t size, StreamDecoder &decoder);  // OGG Vorbis
bool OpenMp3Decoder(const uint8_t *file, size_t size, StreamDecoder &decoder);     // MPEG audio

// Tries every format's opener in turn; false when none takes the file.
bool StreamOpenDecoder(const uint8_t *file, size_t size, StreamDecoder &decoder);

struct Stream;

enum : unsigned { STREAM_LOOP = 0x4 };  // same value as the exported loop flag

// Copies a sound file held in memory and opens it with the first decoder
// that takes it. Returns null for anything else (modules included) and for
// malformed files.
Stream *StreamLoad(const uint8_t *file, size_t size, unsigned flags);
void StreamFree(Stream *stream);

// Renders up to `frames` stereo frames into out[2*frames] (left, right;
// -1..1); streams with more channels are mixed down. Returns the frames
// written: fewer only at the end of a stream that does not loop.
size_t StreamRender(Stream *stream, float *out, size_t frames);
void StreamRestart(Stream *stream);

double StreamRate(const Stream *stream);
double StreamLength(const Stream *stream);  // seconds
const char *StreamFormat(const Stream *stream);
int StreamChannels(const Stream *stream);
