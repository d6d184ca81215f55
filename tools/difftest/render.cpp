// See render.h.
#include "render.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "song.h"

bool RenderOurs(const std::vector<uint8_t> &file, Audio &out, unsigned flags) {
  Song *song = SongLoad(file.data(), file.size(), 44100, flags);
  if (!song) return false;
  out.samples.assign(size_t(kRenderSeconds * 44100) * 2, 0.f);
  size_t frames = 0, wanted = out.Frames();
  while (frames < wanted) {
    size_t n =
        SongRender(song, out.samples.data() + 2 * frames, std::min<size_t>(4096, wanted - frames));
    if (!n) break;
    frames += n;
  }
  SongFree(song);
  out.samples.resize(2 * frames);
  return true;
}

// Linear interpolation (--filter 2), no volume ramping on either side, no
// dither; the first subsong only, once, as our engine plays it, stopping
// where the song ends (not fading out past it); MODs hard
// panned as ProTracker's Amiga channels are (--stereo 200), and without the
// Amiga resampler, so the interpolation asked for is the one used.
std::string ReferenceCommand(const std::string &format, const std::string &path) {
  char command[1024];
  snprintf(command, sizeof command,
           "openmpt123 --batch --quiet --samplerate 44100 --filter 2 --ramping 0 --dither 0 "
           "--subsong 0 --repeat 0 --end-time %g --stereo %d "
           "--ctl play.at_end=stop --ctl render.resampler.emulate_amiga=0 --float --stdout '%s'",
           kRenderSeconds, format == "mod" ? 200 : 100, path.c_str());
  return command;
}

bool HaveReference() { return system("command -v openmpt123 >/dev/null 2>&1") == 0; }

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

bool RenderReference(const std::vector<uint8_t> &file, const std::string &format,
                     const std::string &path, Audio &out) {
  if (!WriteFile(path, file)) return false;
  std::string command = ReferenceCommand(format, path) + " 2>/dev/null";
  FILE *p = popen(command.c_str(), "r");
  if (!p) return false;
  out.samples.clear();
  float block[8192];
  for (size_t n; (n = fread(block, sizeof(float), 8192, p)) > 0;)
    out.samples.insert(out.samples.end(), block, block + n);
  out.samples.resize(out.samples.size() & ~size_t(1));
  return pclose(p) == 0;
}

bool WriteWav(const std::string &path, const Audio &a) {
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) b.push_back(uint8_t(v >> (8 * i)));
  };
  uint32_t data = uint32_t(a.samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(36 + data, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(44100 * 4, 4), put(4, 2), put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  for (float v : a.samples) {
    long s = std::lround(double(v) * 32767);
    put(uint32_t(s < -32768 ? -32768 : s > 32767 ? 32767 : s), 2);
  }
  return WriteFile(path, b);
}
