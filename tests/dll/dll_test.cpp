// Drives the built audio library the way the program does: loaded by file
// name, the seven entry points bound by name, a tune played, wound down and
// the library unloaded right after it is freed. A second mode measures what
// the paced capture device recorded. Exit status 0 means every check held.
//
//   dll_test play DLL TUNE     play, wind down, free and unload
//   dll_test nodevice DLL      output cannot open: everything fails cleanly
//   dll_test check CAPTURE [tone] [REFERENCE]  the recorded wind-down is
//                              whole; REFERENCE (a WAV) is the tune's decode,
//                              which the recording must repeat, looped
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/capture/analysis.h"

typedef unsigned long long QWORD;

namespace {

struct Bass {
  BOOL(WINAPI *Init)(int, DWORD, DWORD, HWND, const void *);
  BOOL(WINAPI *Free)();
  DWORD(WINAPI *MusicLoad)(BOOL, const void *, QWORD, DWORD, DWORD, DWORD);
  DWORD(WINAPI *StreamCreateFile)(BOOL, const void *, QWORD, QWORD, DWORD);
  BOOL(WINAPI *ChannelPlay)(DWORD, BOOL);
  BOOL(WINAPI *ChannelSlideAttribute)(DWORD, DWORD, float, DWORD);
  BOOL(WINAPI *ChannelIsSliding)(DWORD, DWORD);
};

int g_failures;

void Check(bool ok, const char *what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++g_failures;
}

template <typename F>
bool Bind(HMODULE dll, const char *name, F &f) {
  f = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(dll, name)));
  return f != nullptr;
}

HMODULE LoadBass(const char *path, Bass &b) {
  HMODULE dll = LoadLibraryA(path);
  if (!dll) return nullptr;
  bool all = Bind(dll, "BASS_Init", b.Init) && Bind(dll, "BASS_Free", b.Free) &&
             Bind(dll, "BASS_MusicLoad", b.MusicLoad) &&
             Bind(dll, "BASS_StreamCreateFile", b.StreamCreateFile) &&
             Bind(dll, "BASS_ChannelPlay", b.ChannelPlay) &&
             Bind(dll, "BASS_ChannelSlideAttribute", b.ChannelSlideAttribute) &&
             Bind(dll, "BASS_ChannelIsSliding", b.ChannelIsSliding);
  Check(all, "all seven entry points bound by name");
  return all ? dll : nullptr;
}

const DWORD kFlags = 0x21404;  // loop, ramps, surround, prescan

int Play(const char *dllPath, const char *tune) {
  Bass b;
  HMODULE dll = LoadBass(dllPath, b);
  if (!dll) return 2;
  Check(!b.MusicLoad(FALSE, tune, 0, 0, kFlags, 0), "no load before BASS_Init");
  if (!b.Init(-1, 44100, 0, nullptr, nullptr)) {
    Check(false, "BASS_Init opens the default output");
    return 1;
  }
  Check(!b.Init(-1, 44100, 0, nullptr, nullptr), "a second BASS_Init fails");
  DWORD channel =
      b.MusicLoad(FALSE, tune, 0, 0, kFlags, 0) | b.StreamCreateFile(FALSE, tune, 0, 0, kFlags);
  Check(channel != 0, "the tune loads as a module or a stream");
  Check(!b.MusicLoad(FALSE, "no such file.xm", 0, 0, kFlags, 0), "a missing file gives 0");
  Check(!b.ChannelSlideAttribute(channel + 1000, 1, 1000, 500), "unknown handle: slide fails");
  Check(!b.ChannelIsSliding(channel + 1000, 0), "unknown handle: not sliding");
  Check(b.ChannelPlay(channel, FALSE), "play");
  Sleep(1000);

  DWORD start = GetTickCount();
  Check(b.ChannelSlideAttribute(channel, 1, 1000.0f, 500), "rate slide starts");
  Sleep(300);
  Check(b.ChannelSlideAttribute(channel, 2, -1.0f, 200), "volume slide starts");
  Check(b.ChannelIsSliding(channel, 0), "sliding while the slides run");
  while (b.ChannelIsSliding(channel, 0)) Sleep(1);
  DWORD took = GetTickCount() - start;
  printf("wind-down took %lu ms\n", took);
  Check(took >= 480 && took < 1500, "the wind-down lasts about half a second");

  Check(b.Free() != 0, "BASS_Free");
  Check(FreeLibrary(dll) != 0, "FreeLibrary right after BASS_Free");
  return g_failures ? 1 : 0;
}

int NoDevice(const char *dllPath) {
  Bass b;
  HMODULE dll = LoadBass(dllPath, b);
  if (!dll) return 2;
  Check(!b.Init(-1, 44100, 0, nullptr, nullptr), "BASS_Init fails without a device");
  Check(!b.Free(), "BASS_Free fails when not initialised");
  Check(FreeLibrary(dll) != 0, "FreeLibrary");
  return g_failures ? 1 : 0;
}

// Where in the capture, near `from`, the reference starts: the offset that
// matches its first 4096 samples best.
size_t Align(const std::vector<float> &capture, const std::vector<float> &reference, size_t from) {
  size_t best = from;
  double least = 1e300;
  for (size_t at = from > 2048 ? from - 2048 : 0; at < from + 2048; ++at) {
    double error = 0;
    for (size_t i = 0; i < 4096 && i < reference.size() && at + i < capture.size(); ++i)
      error += double(capture[at + i] - reference[i]) * (capture[at + i] - reference[i]);
    if (error < least) least = error, best = at;
  }
  return best;
}

// The first `span` samples of sound from `on` against the reference played
// in a loop: the decode's values, and its length, exact to the sample, or
// every pass after the first drifts. Under Wine the system's codec and the
// reference differ by rounding (83 dB measured); a decode that starts one
// sample early or late comes to 66 dB.
void CheckAgainstReference(const std::vector<float> &capture, size_t on, const char *path,
                           size_t span) {
  Capture ref;
  if (!ReadCapture(path, ref) || ref.mono.size() < 4096) {
    Check(false, "the reference decode reads");
    return;
  }
  size_t at = Align(capture, ref.mono, on);
  double signal = 0, noise = 0;
  for (size_t i = 0; i < span && at + i < capture.size(); ++i) {
    double want = ref.mono[i % ref.mono.size()], got = capture[at + i];
    signal += want * want;
    noise += (got - want) * (got - want);
  }
  double snr = noise > 0 ? 10 * std::log10(signal / noise) : 200;
  printf("against the reference looped (%zu samples a pass), %zu samples: SNR %.1f dB\n",
         ref.mono.size(), span, snr);
  Check(span >= 2 * ref.mono.size(), "the capture holds two passes of the reference");
  Check(snr >= 75, "the decode matches the reference, and each pass follows the last at once");
}

// The capture holds the tune for about a second, the half-second wind-down,
// and silence up to its end. `tone`: the tune was a steady tone, whose pitch
// shows the rate slide. `reference`: the tune's decode, or null.
int CheckCapture(const char *path, bool tone, const char *reference) {
  Capture c;
  if (!ReadCapture(path, c) || c.rate != 44100) {
    Check(false, "the capture is a 44100 Hz 16-bit WAV");
    return 1;
  }
  const size_t window = 441;  // 10 ms
  std::vector<double> level = LevelOverTime(c.mono, window);
  size_t on = SIZE_MAX, off = 0;
  for (size_t i = 0; i < level.size(); ++i) {
    if (level[i] <= 0.01) continue;
    if (on == SIZE_MAX) on = i;
    off = i;
  }
  if (on == SIZE_MAX || off < on + 100) {
    Check(false, "the capture holds at least a second of sound");
    return 1;
  }
  double playing = (off - on) * 0.01;
  printf("capture %.2f s, sound from %.2f s to %.2f s\n", level.size() * 0.01, on * 0.01,
         off * 0.01);
  auto mean = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += level[i];
    return sum / double(to - from);
  };
  double steady = mean(on + 10, on + 90);
  Check(steady > 0.05, "the tune plays at a clear level");
  Check(playing > 1.3 && playing < 1.9, "a second of play and the whole wind-down");
  // The slide counts as running until its end has been heard, and the
  // queued silence behind it is dropped when the output closes: the
  // capture ends with the fade.
  Check(level.size() <= off + 4, "the output closes as the fade ends");
  Check(mean(off - 10, off) < 0.6 * steady, "the level falls during the fade");
  Check(level[off] < 0.2 * steady, "the fade reaches silence instead of being cut off");
  // The slides start a second after the play; 0.9 s of sound is still the tune as it is.
  if (reference) CheckAgainstReference(c.mono, on * window, reference, size_t(0.9 * c.rate));
  if (tone) {
    // 200 ms before the end the rate is down to about a third.
    std::vector<float> before(c.mono.begin() + (on + 50) * window,
                              c.mono.begin() + (on + 50) * window + 4096);
    std::vector<float> slowed(c.mono.begin() + (off - 20) * window,
                              c.mono.begin() + (off - 20) * window + 4096);
    double f0 = FrequencyOverTime(before, 4096, c.rate)[0];
    double f1 = FrequencyOverTime(slowed, 4096, c.rate)[0];
    printf("dominant frequency %.0f Hz while playing, %.0f Hz while winding down\n", f0, f1);
    Check(f1 < 0.6 * f0, "the pitch falls as the rate slides down");
  }
  return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && !strcmp(argv[1], "play")) return Play(argv[2], argv[3]);
  if (argc == 3 && !strcmp(argv[1], "nodevice")) return NoDevice(argv[2]);
  if (argc >= 3 && argc <= 5 && !strcmp(argv[1], "check")) {
    bool tone = argc >= 4 && !strcmp(argv[3], "tone");
    const char *reference = argc > 3 + tone ? argv[3 + tone] : nullptr;
    return CheckCapture(argv[2], tone, reference);
  }
  fprintf(stderr,
          "usage: dll_test play DLL TUNE | nodevice DLL | check CAPTURE [tone] [REFERENCE]\n");
  return 2;
}
