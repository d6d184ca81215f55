// The soak test's comparison of a capture with its render, on doctored
// captures: a dropout, a repeated buffer or a gap must show where it is;
// the rounding differences of a 32-bit build must not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>

#include "tests/e2e/render_match.h"

namespace {

using Frames = std::vector<int16_t>;  // interleaved left, right

constexpr size_t kLead = 10;           // silent frames before the tune in the render
constexpr size_t kCaptureLead = 3000;  // and in the capture: the device ran before the tune loaded
constexpr size_t kAt =
    44125;  // render frame where a case spoils the capture (no tone is at zero there)
constexpr size_t kBuffer = 882;  // one 20 ms output buffer

// Two seconds of two tones whose level swells, after a little silence.
Frames Render() {
  Frames f(2 * kLead, 0);
  for (size_t i = 0; i < 88200; ++i) {
    double t = i / 44100.0, swell = 1 + 0.5 * std::sin(2 * M_PI * 3 * t);
    f.push_back(int16_t(8000 * swell * std::sin(2 * M_PI * 440 * t)));
    f.push_back(int16_t(6000 * swell * std::sin(2 * M_PI * 660 * t)));
  }
  return f;
}

Frames Slice(const Frames& f, size_t from, size_t to) {
  return Frames(f.begin() + 2 * from, f.begin() + 2 * to);
}

void Append(Frames& to, const Frames& more) { to.insert(to.end(), more.begin(), more.end()); }

// A file of the running test's own (ctest runs the cases side by side), in
// the folder the tests run in, under the build folder.
std::string TestFile(const std::string& name) {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string own = std::string(test->test_suite_name()) + "." + test->name() + "." + name;
  for (char& c : own)
    if (c == '/') c = '_';
  mkdir("render-match", 0755);
  return "render-match/" + own;
}

std::string WriteWav(const std::string& name, const Frames& f) {
  std::string path = TestFile(name);
  FILE* file = fopen(path.c_str(), "wb");
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) fputc(int(v >> (8 * i) & 0xff), file);
  };
  uint32_t data = uint32_t(f.size() * 2);
  fputs("RIFF", file);
  put(36 + data, 4);
  fputs("WAVEfmt ", file);
  put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(44100 * 4, 4), put(4, 2), put(16, 2);
  fputs("data", file);
  put(data, 4);
  for (int16_t s : f) put(uint16_t(s), 2);
  fclose(file);
  return path;
}

struct SpoiltCase {
  const char* name;
  // The capture from the render, given the render.
  std::function<Frames(const Frames&)> capture;
  size_t departure;  // render frame, or SIZE_MAX
  size_t silentFrames;
};

Frames Lead() { return Frames(2 * kCaptureLead, 0); }

Frames Faithful(const Frames& r) {
  Frames c = Lead();
  Append(c, Slice(r, kLead, r.size() / 2));
  return c;
}

const SpoiltCase kCases[] = {
    {"Faithful", Faithful, SIZE_MAX, 0},
    {"RoundedTheOtherWayHereAndThere",
     [](const Frames& r) {
       Frames c = Faithful(r);
       for (size_t i = 2 * kCaptureLead + 100; i < c.size(); i += 997) c[i] += i % 2 ? 1 : -1;
       return c;
     },
     SIZE_MAX, 0},
    {"OneSampleTwoOff",
     [](const Frames& r) {
       Frames c = Faithful(r);
       c[2 * (kCaptureLead + kAt - kLead) + 1] += 2;
       return c;
     },
     kAt, 0},
    {"BufferLost",
     [](const Frames& r) {
       Frames c = Lead();
       Append(c, Slice(r, kLead, kAt));
       Append(c, Slice(r, kAt + kBuffer, r.size() / 2));
       return c;
     },
     kAt, 0},
    {"BufferRepeated",
     [](const Frames& r) {
       Frames c = Lead();
       Append(c, Slice(r, kLead, kAt));
       Append(c, Slice(r, kAt - kBuffer, r.size() / 2));
       return c;
     },
     kAt, 0},
    {"SilentGap",
     [](const Frames& r) {
       Frames c = Lead();
       Append(c, Slice(r, kLead, kAt));
       Append(c, Frames(2 * kBuffer, 0));
       Append(c, Slice(r, kAt, r.size() / 2));
       return c;
     },
     kAt, kBuffer},
};

void PrintTo(const SpoiltCase& c, std::ostream* os) { *os << c.name; }

class Spoilt : public testing::TestWithParam<SpoiltCase> {};

}  // namespace

TEST_P(Spoilt, DepartsWhereTheCaptureStopsFollowingTheRender) {
  Frames render = Render();
  Frames capture = GetParam().capture(render);
  RenderMatch m = MatchCaptureToRender(WriteWav("capture.wav", capture),
                                       WriteWav("render.wav", render), SIZE_MAX, 1);
  ASSERT_EQ(m.error, "");
  // Both tones start at zero: the first sounding frame is the next one.
  EXPECT_EQ(m.captureStart, kCaptureLead + 1);
  EXPECT_EQ(m.renderStart, kLead + 1);
  EXPECT_EQ(m.departure, GetParam().departure);
  EXPECT_EQ(m.silentFrames, GetParam().silentFrames);
  if (GetParam().departure == SIZE_MAX) {
    EXPECT_EQ(m.compared, capture.size() / 2 - kCaptureLead - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(RenderMatch, Spoilt, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderMatch, CountsTheSmallDifferencesItTolerates) {
  Frames render = Render();
  RenderMatch m = MatchCaptureToRender(WriteWav("capture.wav", kCases[1].capture(render)),
                                       WriteWav("render.wav", render), SIZE_MAX, 1);
  EXPECT_EQ(m.largest, 1);
  EXPECT_GT(m.differing, 100u);
}

TEST(RenderMatch, StopsAtTheGivenCaptureFrame) {
  Frames render = Render();
  Frames capture = kCases[3].capture(render);  // a buffer lost at kAt
  RenderMatch m =
      MatchCaptureToRender(WriteWav("capture.wav", capture), WriteWav("render.wav", render),
                           kCaptureLead + kAt - kLead, 1);
  EXPECT_EQ(m.departure, SIZE_MAX);
  EXPECT_EQ(m.compared, kAt - kLead - 1);
}

TEST(RenderMatch, RejectsWhatItCannotCompare) {
  Frames render = Render();
  std::string renderWav = WriteWav("render.wav", render);
  std::string text = TestFile("text.wav");
  FILE* f = fopen(text.c_str(), "wb");
  fputs("RIFF\x10\0\0\0WAVEnot a wav at all", f);
  fclose(f);
  EXPECT_NE(MatchCaptureToRender(text, renderWav, SIZE_MAX, 1).error, "");
  EXPECT_NE(MatchCaptureToRender(TestFile("missing.wav"), renderWav, SIZE_MAX, 1).error, "");
  EXPECT_EQ(
      MatchCaptureToRender(WriteWav("silent.wav", Frames(2000, 0)), renderWav, SIZE_MAX, 1).error,
      "the capture is silent");
  EXPECT_EQ(MatchCaptureToRender(WriteWav("capture.wav", Faithful(render)),
                                 WriteWav("short.wav", Slice(render, 0, 1000)), SIZE_MAX, 1)
                .error,
            "the render is shorter than the capture");
}
