// The background music as it is heard: the tune starts before the dialog,
// loops past its end, and every close winds it down like a stopping tape
// and fades it out before the process ends with the library's temporary
// copy gone. Each run plays into a paced capture of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "message_box.h"
#include "music_run.h"
#include "paths.h"
#include "temp_copies.h"
#include "unix_command.h"

namespace {

std::vector<double> Levels(const Capture& capture) {
  return LevelOverTime(capture.mono, kLevelWindow);
}

double MeanLevel(const std::vector<double>& levels, size_t from, size_t to) {
  to = std::min(to, levels.size());
  if (from >= to) return 0;
  return std::accumulate(levels.begin() + from, levels.begin() + to, 0.0) / double(to - from);
}

bool Near(double value, double expected, double tolerance) {
  return value > expected * (1 - tolerance) && value < expected * (1 + tolerance);
}

}  // namespace

TEST(Music, StartsBeforeTheDialogAndLoopsPastTheSongEnd) {
  MusicRun run;
  ASSERT_NO_FATAL_FAILURE(StartMusicRun(run, Tune::ToneModule));
  double dialogShown = Now();

  const double seconds = 3 * kModuleSongSeconds;
  Sleep(DWORD(seconds * 1000) + 300);
  Capture capture = ReadCaptured(run.capture);
  double captureEnd = Now();
  std::vector<double> levels = Levels(capture);
  auto [on, off] = AudibleSpan(levels);
  ASSERT_NE(on, SIZE_MAX);
  // The capture hears the tune one output latency (about 0.1 s under Wine)
  // after it is mixed, so "before the dialog" allows for that.
  double heard = captureEnd - double(capture.mono.size() - on * kLevelWindow) / kRate - dialogShown;
  printf("tune heard %.3f s after the dialog was seen\n", heard);
  EXPECT_LT(heard, 0.15) << "the tune started after the dialog showed";

  const size_t windows = size_t(seconds * 100);
  ASSERT_GE(levels.size(), on + windows) << "the capture is shorter than three songs";
  double steady = MeanLevel(levels, on + 10, on + 50);
  double quietest = *std::min_element(levels.begin() + on + 10, levels.begin() + on + windows);
  printf("steady level %.3f, quietest 10 ms over three songs %.3f\n", steady, quietest);
  EXPECT_GT(quietest, 0.3 * steady) << "the tune stops or drops out at its end";
  for (double songs : {0.5, 1.5, 2.5})
    EXPECT_TRUE(
        Near(ToneAt(capture, (on + size_t(songs * kModuleSongSeconds * 100)) * kLevelWindow),
             kModuleToneHz, 0.02))
        << "the tone is off pitch " << songs << " songs in";
}

namespace {

enum class Target { None, Dialog, Probe };

struct WindDownCase {
  const char* name;
  Target first, second;  // the second request comes during the fade
};

HWND WindowOf(const Program& program, Target target) {
  if (target == Target::None) return nullptr;
  return target == Target::Dialog ? program.dialog : program.probe;
}

class WindDown : public ::testing::TestWithParam<WindDownCase> {};

const WindDownCase kWindDownCases[] = {
    {"Dialog", Target::Dialog, Target::None},
    {"ProbeWindow", Target::Probe, Target::None},
    {"DialogTwice", Target::Dialog, Target::Dialog},
    {"DialogThenProbeWindow", Target::Dialog, Target::Probe},
    {"ProbeWindowThenDialog", Target::Probe, Target::Dialog},
    {"ProbeWindowTwice", Target::Probe, Target::Probe},
};

// A picture of the captured wind-down for a person to look at.
void KeepSpectrogram(const AudioCapture& capture, double closeSeconds) {
  std::string png = ArtefactsDir() + "/fade-spectrogram.png";
  char trim[32];
  snprintf(trim, sizeof trim, "trim %.2f", std::max(0.0, closeSeconds - 0.5));
  EXPECT_EQ(
      RunUnixCommand("sox '" + capture.wav + "' -n remix - " + trim + " spectrogram -z 90 -t " +
                     "'close requested at 0.5 s: tape-stop and fade' -o '" + png + "'"),
      0);
  EXPECT_NE(GetFileAttributesA(WindowsPath(png).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

TEST_P(WindDown, SlowsAndFadesTheTuneThenEndsWithStatusOne) {
  MusicRun run;
  ASSERT_NO_FATAL_FAILURE(StartMusicRun(run, Tune::ToneModule));
  Sleep(1000);
  EXPECT_EQ(NewSince(run.copiesBefore, TempCopies()).size(), 1u)
      << "no temporary copy while the dialog is up";
  size_t closeFrame = CapturedFrames(run.capture);
  ExpectClose(run, WindowOf(run.program, GetParam().first),
              WindowOf(run.program, GetParam().second), 0.3, 2.0);

  StopCapture(run.capture);
  Capture capture = ReadCaptured(run.capture);
  std::vector<double> levels = Levels(capture);
  auto [on, off] = AudibleSpan(levels);
  ASSERT_NE(off, SIZE_MAX);
  const size_t close = closeFrame / kLevelWindow;
  ASSERT_GT(close, on + 60u) << "the capture holds less than the second before the close";
  // The slides are timed as heard, so the sound ends half a second after
  // the request however deep the output's queue.
  double fadeEnd = (double(off + 1) * kLevelWindow - double(closeFrame)) / kRate;
  printf("sound ends %.3f s after the close request; capture ends %.2f s after it\n", fadeEnd,
         double(levels.size() - close) / 100);
  EXPECT_GT(fadeEnd, 0.44);
  EXPECT_LT(fadeEnd, 0.56);
  EXPECT_LT(levels.size(), close + 200) << "sound goes on after the process ended";

  // Tape-stop: the steady tone's pitch falls while it fades.
  double before = ToneAt(capture, (close - 20) * kLevelWindow);
  double late = ToneAt(capture, (off - 15) * kLevelWindow);
  printf("tone %.0f Hz before the close, %.0f Hz 150 ms before the end\n", before, late);
  EXPECT_TRUE(Near(before, kModuleToneHz, 0.02));
  EXPECT_LT(late, 0.6 * before);
  // Fade: the level falls to silence instead of being cut off, and at
  // least the last 100 ms of it are heard.
  double steady = MeanLevel(levels, close - 50, close);
  EXPECT_LT(MeanLevel(levels, off - 5, off), 0.6 * steady);
  EXPECT_LT(levels[off], 0.2 * steady);
  EXPECT_LT(MeanLevel(levels, off - 10, off - 5), 0.9 * steady) << "less than 100 ms of fade heard";

  if (GetParam().first == Target::Dialog && GetParam().second == Target::None)
    KeepSpectrogram(run.capture, double(closeFrame) / kRate);
}

INSTANTIATE_TEST_SUITE_P(Music, WindDown, ::testing::ValuesIn(kWindDownCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct SilentCase {
  const char* name;
  Tune tune;
};

class Silent : public ::testing::TestWithParam<SilentCase> {};

const SilentCase kSilentCases[] = {
    {"NoTuneFile", Tune::None},
    {"FileThatIsNoSong", Tune::NotASong},
};

}  // namespace

TEST_P(Silent, DialogWorksWithoutSoundAndClosesAfterTheFixedWait) {
  MusicRun run;
  ASSERT_NO_FATAL_FAILURE(StartMusicRun(run, GetParam().tune));
  PostCommand(run.program, 1061);
  MessageBoxSeen box = WaitForMessageBox(run.program);
  EXPECT_EQ(box.caption, "Multitexturing Information");
  EXPECT_TRUE(DismissMessageBox(box));
  ExpectClose(run, run.program.dialog, nullptr, 0.2, 1.5);

  StopCapture(run.capture);
  Capture capture = ReadCaptured(run.capture);
  EXPECT_LT(Peak(capture), 0.001f)
      << "sound in the capture of " << capture.mono.size() << " frames";
}

INSTANTIATE_TEST_SUITE_P(Music, Silent, ::testing::ValuesIn(kSilentCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SoundFile : public ::testing::TestWithParam<Tune> {};

TEST_P(SoundFile, PlaysAsAStream) {
  MusicRun run;
  ASSERT_NO_FATAL_FAILURE(StartMusicRun(run, GetParam()));
  Sleep(1500);
  DWORD status = 0;
  TimeClose(run.program, run.program.dialog, nullptr, status);
  EXPECT_EQ(status, 1u);
  StopCapture(run.capture);
  Capture capture = ReadCaptured(run.capture);
  std::vector<double> levels = Levels(capture);
  auto [on, off] = AudibleSpan(levels);
  ASSERT_NE(on, SIZE_MAX) << "nothing audible";
  ASSERT_GT(off, on + 100) << "less than a second of sound";
  EXPECT_GT(MeanLevel(levels, on + 10, on + 60), 0.05);
  double tone = ToneAt(capture, (on + 50) * kLevelWindow);
  printf("stream tone %.1f Hz\n", tone);
  EXPECT_TRUE(Near(tone, kWavToneHz, 0.02)) << tone << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Music, SoundFile, ::testing::Values(Tune::ToneWav, Tune::ToneOgg),
                         [](const auto& info) {
                           return std::string(info.param == Tune::ToneWav ? "Wav" : "Ogg");
                         });
