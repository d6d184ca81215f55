// MPEG audio fixtures made at test time by Debian's encoders (lame, twolame,
// with sox for the source signal) and decoded by mpg123, the reference; all
// declared test dependencies (scripts/packages.txt). The files live in the
// test's working folder, under the build folder, and are removed again.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/capture/wav_reader.h"

using Bytes = std::vector<uint8_t>;

inline bool HaveEncoders() {
  return system(
             "command -v sox && command -v lame && command -v twolame && command -v mpg123"
             " >/dev/null") == 0;
}

inline Bytes ReadBytes(const std::string &path) {
  Bytes b;
  if (FILE *f = fopen(path.c_str(), "rb")) {
    for (int c; (c = fgetc(f)) != EOF;) b.push_back(uint8_t(c));
    fclose(f);
  }
  return b;
}

inline bool WriteBytes(const std::string &path, const Bytes &b) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
  return fclose(f) == 0 && ok;
}

// Two partials sweeping through the band, `seconds` long, encoded by
// `encoder` (a command line that ends with its input and output, such as
// "lame --quiet -b 128"). Empty when an encoder failed.
inline Bytes Encode(const std::string &stem, unsigned rate, unsigned channels, double seconds,
                    const std::string &encoder) {
  const std::string source = stem + "-source.wav", out = stem + ".mp3";
  char command[1024];
  snprintf(command, sizeof command,
           "sox -n -r %u -c %u -b 16 '%s' synth %g sine 200-5000 sine 3000-300 vol 0.4 && "
           "%s '%s' '%s' >/dev/null 2>&1",
           rate, channels, source.c_str(), seconds, encoder.c_str(), source.c_str(), out.c_str());
  Bytes b = system(command) == 0 ? ReadBytes(out) : Bytes();
  remove(source.c_str());
  remove(out.c_str());
  return b;
}

struct Pcm {
  std::vector<int16_t> samples;  // interleaved
  unsigned channels = 0, rate = 0;
};

// mpg123's decode of `file` (gapless, its default); false when it failed.
inline bool ReferenceDecode(const Bytes &file, const std::string &stem, Pcm &pcm) {
  const std::string in = stem + "-ref.mp3", out = stem + "-ref.wav";
  bool ok = WriteBytes(in, file) &&
            system(("mpg123 -q -w '" + out + "' '" + in + "' >/dev/null 2>&1").c_str()) == 0;
  WavReader wav;
  ok = ok && OpenWav(out, wav);
  if (ok) {
    pcm.channels = wav.channels;
    pcm.rate = wav.rate;
    ReadFrames(wav, pcm.samples, wav.frames);
  }
  remove(in.c_str());
  remove(out.c_str());
  return ok;
}
