// Follows a capture of the program's output against the offline render of
// the same tune. Both are read in blocks: a long capture is hundreds of
// megabytes, more than a 32-bit driver should hold. Header-only and plain
// C++, so the native unit tests check it on doctored captures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct RenderMatch {
  std::string error;             // non-empty when a file is missing or not 16-bit stereo
  size_t captureStart = 0;       // first sounding frame of each: where the tune starts
  size_t renderStart = 0;
  size_t compared = 0;           // frames from the start on that matched
  size_t differing = 0;          // samples that differ at all (within the tolerance)
  int largest = 0;               // largest difference of a sample within the tolerance
  size_t departure = SIZE_MAX;   // frames into the tune where the capture departs, or SIZE_MAX
  size_t silentFrames = 0;       // how long the capture is silent from there (up to a block):
                                 // a device that ran dry inserts silence
};

namespace render_match {

constexpr size_t kBlockFrames = 4410;  // 100 ms

struct WavReader {
  FILE* file = nullptr;
  long data = 0;      // offset of the first frame
  size_t frames = 0;  // in the file, whatever the header claims
  ~WavReader() {
    if (file) fclose(file);
  }
};

inline uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Finds the data chunk of a 16-bit stereo PCM WAV; false when it is not one.
inline bool OpenWav(const std::string& path, WavReader& wav) {
  wav.file = fopen(path.c_str(), "rb");
  if (!wav.file || fseek(wav.file, 0, SEEK_END)) return false;
  long size = ftell(wav.file);
  uint8_t head[12];
  if (fseek(wav.file, 0, SEEK_SET) || fread(head, 1, 12, wav.file) != 12 || memcmp(head, "RIFF", 4) ||
      memcmp(head + 8, "WAVE", 4))
    return false;
  bool pcm16Stereo = false;
  for (uint8_t chunk[24]; fread(chunk, 1, 8, wav.file) == 8;) {
    uint32_t len = Le(chunk + 4, 4);
    long body = ftell(wav.file);
    if (!memcmp(chunk, "fmt ", 4)) {
      if (len < 16 || fread(chunk + 8, 1, 16, wav.file) != 16) return false;
      pcm16Stereo = Le(chunk + 8, 2) == 1 && Le(chunk + 10, 2) == 2 && Le(chunk + 22, 2) == 16;
    } else if (!memcmp(chunk, "data", 4)) {
      wav.data = body;
      wav.frames = size_t(size - body) / 4;
      if (len / 4 < wav.frames) wav.frames = len / 4;
      return pcm16Stereo;
    }
    if (len > uint32_t(size - body) || fseek(wav.file, body + long(len + (len & 1)), SEEK_SET)) return false;
  }
  return false;
}

inline void SeekFrame(WavReader& wav, size_t frame) { fseek(wav.file, wav.data + long(frame * 4), SEEK_SET); }

// Reads up to `frames` frames into out (little-endian samples); the frames read.
inline size_t ReadFrames(WavReader& wav, std::vector<int16_t>& out, size_t frames) {
  std::vector<uint8_t> bytes(frames * 4);
  size_t got = fread(bytes.data(), 4, frames, wav.file);
  out.resize(got * 2);
  for (size_t i = 0; i < got * 2; ++i) out[i] = int16_t(Le(&bytes[2 * i], 2));
  return got;
}

// The first frame with a non-zero sample, or SIZE_MAX.
inline size_t FirstSounding(WavReader& wav) {
  std::vector<int16_t> block;
  SeekFrame(wav, 0);
  for (size_t at = 0, got; (got = ReadFrames(wav, block, kBlockFrames)) > 0; at += got)
    for (size_t i = 0; i < block.size(); ++i)
      if (block[i]) return at + i / 2;
  return SIZE_MAX;
}

// Frames from the one whose first sample is samples[from] on that are silent.
inline size_t SilentFrames(const std::vector<int16_t>& samples, size_t from) {
  size_t i = from;
  while (i + 1 < samples.size() && !samples[i] && !samples[i + 1]) i += 2;
  return (i - from) / 2;
}

}  // namespace render_match

// Aligns the capture's first sounding frame with the render's and compares
// sample by sample up to the capture's frame `captureEnd` (or its end); a
// sample departs when it differs from the render by more than `tolerance`.
inline RenderMatch MatchCaptureToRender(const std::string& captureWav, const std::string& renderWav,
                                        size_t captureEnd, int tolerance) {
  using namespace render_match;
  RenderMatch m;
  WavReader capture, render;
  if (!OpenWav(renderWav, render)) m.error = renderWav + " is not a 16-bit stereo WAV";
  if (!OpenWav(captureWav, capture)) m.error = captureWav + " is not a 16-bit stereo WAV";
  if (!m.error.empty()) return m;
  m.captureStart = FirstSounding(capture);
  m.renderStart = FirstSounding(render);
  if (m.captureStart == SIZE_MAX || m.renderStart == SIZE_MAX) {
    m.error = m.captureStart == SIZE_MAX ? "the capture is silent" : "the render is silent";
    return m;
  }
  if (captureEnd > capture.frames) captureEnd = capture.frames;
  SeekFrame(capture, m.captureStart);
  SeekFrame(render, m.renderStart);
  std::vector<int16_t> heard, expected;
  while (m.captureStart + m.compared < captureEnd) {
    size_t want = captureEnd - m.captureStart - m.compared;
    size_t got = ReadFrames(capture, heard, want < kBlockFrames ? want : kBlockFrames);
    if (ReadFrames(render, expected, got) < got) {
      m.error = "the render is shorter than the capture";
      return m;
    }
    for (size_t i = 0; i < heard.size(); ++i) {
      int difference = abs(heard[i] - expected[i]);
      if (difference > tolerance) {
        size_t frame = i - i % 2;
        m.departure = m.renderStart + m.compared + frame / 2;
        m.silentFrames = SilentFrames(heard, frame);
        m.compared += frame / 2;
        return m;
      }
      m.differing += difference != 0;
      if (difference > m.largest) m.largest = difference;
    }
    m.compared += got;
  }
  return m;
}
