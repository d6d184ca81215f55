#include "wav_file.h"

#include <cstring>

namespace {

void Put(uint8_t *&p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *p++ = uint8_t(v >> (8 * i));
}

void PutText(uint8_t *&p, const char *text) {
  memcpy(p, text, strlen(text));
  p += strlen(text);
}

bool WriteHeader(WavFile &wav) {
  uint8_t h[44], *p = h;
  const uint32_t align = 2 * wav.channels, data = wav.frames * align;
  PutText(p, "RIFF");
  Put(p, 36 + data, 4);
  PutText(p, "WAVEfmt ");
  Put(p, 16, 4);
  Put(p, 1, 2);  // PCM
  Put(p, wav.channels, 2);
  Put(p, wav.rate, 4);
  Put(p, wav.rate * align, 4);
  Put(p, align, 2);
  Put(p, 16, 2);
  PutText(p, "data");
  Put(p, data, 4);
  return fseek(wav.file, 0, SEEK_SET) == 0 && fwrite(h, 1, 44, wav.file) == 44;
}

}  // namespace

bool WavCreate(WavFile &wav, const char *path, unsigned rate, unsigned channels) {
  wav.file = fopen(path, "wb");
  wav.rate = rate;
  wav.channels = channels;
  wav.frames = 0;
  return wav.file && WriteHeader(wav);
}

// Samples go out in little-endian order whatever the host.
bool WavAppend(WavFile &wav, const int16_t *samples, size_t frames) {
  // A little-endian host writes them as they are.
  const uint16_t one = 1;
  if (*reinterpret_cast<const uint8_t *>(&one) == 1) {
    if (fwrite(samples, 2 * wav.channels, frames, wav.file) != frames) return false;
    wav.frames += uint32_t(frames);
    return true;
  }
  uint8_t buf[4096];
  const size_t count = wav.channels * frames;
  for (size_t i = 0; i < count;) {
    size_t n = 0;
    for (; n < sizeof buf && i < count; ++i) {
      buf[n++] = uint8_t(samples[i]);
      buf[n++] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    if (fwrite(buf, 1, n, wav.file) != n) return false;
  }
  wav.frames += uint32_t(frames);
  return true;
}

bool WavClose(WavFile &wav) {
  bool ok = WriteHeader(wav);
  return fclose(wav.file) == 0 && ok;
}
