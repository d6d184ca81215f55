// Renders by openmpt123, the reference player the tests compare levels and
// envelopes with (a declared test dependency, scripts/packages.txt).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/capture/wav_reader.h"

inline bool HaveReference() { return system("command -v openmpt123 >/dev/null 2>&1") == 0; }

// `seconds` of the module `bytes` (a file named `stem` plus `.format`) played by
// openmpt123 at `rate` with its `options`, as interleaved 16-bit stereo; false
// when it could not render it. The files are removed again.
inline bool ReferenceRender(const std::vector<uint8_t> &bytes, const std::string &stem,
                            const std::string &format, unsigned rate, double seconds,
                            const char *options, std::vector<int16_t> &pcm) {
  const std::string in = stem + "." + format, out = stem + ".wav";
  FILE *f = fopen(in.c_str(), "wb");
  if (!f) return false;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  char command[1024];
  snprintf(command, sizeof command,
           "openmpt123 --batch --quiet --samplerate %u --no-float --end-time %g --force %s "
           "-o '%s' '%s' >/dev/null 2>&1",
           rate, seconds, options, out.c_str(), in.c_str());
  bool rendered = system(command) == 0;
  WavReader wav;
  rendered = rendered && OpenWav(out, wav) && wav.channels == 2;
  if (rendered) ReadFrames(wav, pcm, wav.frames);
  remove(in.c_str());
  remove(out.c_str());
  return rendered;
}
