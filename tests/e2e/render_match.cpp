#include "render_match.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlockFrames = 4410;  // 100 ms

struct WavReader {
  FILE* file = nullptr;
  long data = 0;     // offset of the first frame
  size_t frames = 0;  // in the file, whatever the header claims
  ~WavReader() {
    if (file) fclose(file);
  }
};

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Finds the data chunk of a 16-bit stereo PCM WAV; false when it is not one.
bool OpenWav(const std::string& path, WavReader& wav) {
  wav.file = fopen(path.c_str(), "rb");
  if (!wav.file) return false;
  fseek(wav.file, 0, SEEK_END);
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
    if (fseek(wav.file, body + long(len + (len & 1)), SEEK_SET)) return false;
  }
  return false;
}

bool SeekFrame(WavReader& wav, size_t frame) { return !fseek(wav.file, wav.data + long(frame * 4), SEEK_SET); }

// Reads up to `frames` frames (little-endian samples) into out; the frames read.
size_t ReadFrames(WavReader& wav, std::vector<int16_t>& out, size_t frames) {
  std::vector<uint8_t> bytes(frames * 4);
  size_t got = fread(bytes.data(), 4, frames, wav.file);
  out.resize(got * 2);
  for (size_t i = 0; i < got * 2; ++i) out[i] = int16_t(Le(&bytes[2 * i], 2));
  return got;
}

// The first frame with a non-zero sample, or SIZE_MAX.
size_t FirstSounding(WavReader& wav) {
  std::vector<int16_t> block;
  SeekFrame(wav, 0);
  for (size_t at = 0, got; (got = ReadFrames(wav, block, kBlockFrames)) > 0; at += got)
    for (size_t i = 0; i < block.size(); ++i)
      if (block[i]) return at + i / 2;
  return SIZE_MAX;
}

bool Silent(const std::vector<int16_t>& block) {
  for (int16_t s : block)
    if (s) return false;
  return true;
}

}  // namespace

RenderMatch MatchCaptureToRender(const std::string& captureWav, const std::string& renderWav,
                                 size_t captureEnd, int tolerance) {
  RenderMatch m;
  WavReader capture, render;
  if (!OpenWav(captureWav, capture)) m.error = captureWav + " is not a 16-bit stereo WAV";
  if (!OpenWav(renderWav, render)) m.error = renderWav + " is not a 16-bit stereo WAV";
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
        m.departure = m.renderStart + m.compared + i / 2;
        m.silentDeparture = Silent(heard) && !Silent(expected);
        return m;
      }
      m.differing += difference != 0;
      if (difference > m.largest) m.largest = difference;
    }
    m.compared += got;
  }
  return m;
}
