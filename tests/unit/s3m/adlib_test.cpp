// S3M AdLib instruments through the OPL2 synthesiser: pitch, level and
// envelope against openmpt123's render of the same fixture, and what ST3
// does with volume 0, note cuts and the channels' kinds. Speed 6: a row is
// 5292 frames.
#include <gtest/gtest.h>

#include "tests/unit/song/reference.h"
#include "tests/unit/song/render.h"

namespace {

const size_t kRow = 6 * kTick;
const size_t kWindow = kRate / 200;  // 5 ms

// Register bytes in the file's order: modulator and carrier of 0x20, 0x40,
// 0x60, 0x80 and 0xE0, then 0xC0.
typedef std::vector<uint8_t> Regs;
const Regs kSine = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x0F, 0x0F, 0, 0, 0x00, 0};

MwInstrument Adlib(const Regs &regs, int volume = 64, uint32_t rate = 8363) {
  MwInstrument ins;
  ins.adlib = regs;
  MwSample s;
  s.volume = volume;
  s.rate = rate;
  ins.samples.push_back(s);
  return ins;
}

// Channel 1 is AdLib melody channel 1 playing instrument 1; a second channel,
// if any, plays samples, instrument 2 being a looped square.
std::vector<uint8_t> Fixture(const MwInstrument &ins, const char *rows, int channels = 1,
                             int masterVolume = 48, std::vector<int> panning = {}) {
  MwModule m = OnePattern(rows, true, channels);
  m.adlibChannels = 1;
  m.masterVolume = masterVolume;
  m.channelPanning = panning;
  MwInstrument square = m.instruments[0];
  m.instruments = {ins, square};
  return WriteS3m(m);
}

std::vector<double> Envelope(const Render &r) {
  std::vector<double> e;
  for (size_t at = 0; at + kWindow <= r.frames; at += kWindow) {
    double sum = 0;
    for (size_t i = at; i < at + kWindow; i++) sum += double(r.left[i]) * r.left[i];
    e.push_back(std::sqrt(sum / kWindow));
  }
  return e;
}

double Db(const std::vector<double> &e) {
  double sum = 0;
  for (double x : e) sum += x * x;
  return 10 * std::log10(sum / double(e.size()) + 1e-20);
}

double Correlation(const std::vector<double> &a, const std::vector<double> &b) {
  size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; i++) ma += a[i] / double(n), mb += b[i] / double(n);
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; i++)
    ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma),
        bb += (b[i] - mb) * (b[i] - mb);
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The reference's left channel, as ours is kept.
bool Reference(const std::vector<uint8_t> &bytes, double seconds, Render &r) {
  std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<int16_t> pcm;
  if (!ReferenceRender(bytes, "adlib_" + name, "s3m", kRate, seconds, "--filter 2", pcm))
    return false;
  for (size_t i = 0; i < pcm.size(); i += 2) r.left.push_back(pcm[i] / 32768.0f);
  r.frames = r.left.size();
  return true;
}

struct ReferenceCase {
  const char *name;
  MwInstrument instrument;
  const char *rows;
  int pitchRow;  // the first of two rows whose pitch is compared, -1 = none
  int channels = 1, masterVolume = 48;
};

TEST(Adlib, MatchesTheReferencePlayer) {
  ASSERT_TRUE(HaveReference())
      << "openmpt123 is missing: it is a declared test dependency (scripts/packages.txt)";
  const Regs fm = {0x21, 0x21, 0x10, 0x00, 0xF0, 0x64, 0x0F, 0x35, 0, 0, 0x00, 0};
  const Regs decaying = {0x01, 0x01, 0x18, 0x00, 0xF3, 0xF4, 0x2F, 0x35, 0, 0, 0x04, 0};
  const Regs additive = {0x21, 0x22, 0x08, 0x04, 0xF0, 0xF0, 0x0F, 0x0F, 1, 2, 0x07, 0};
  const Regs keyScaled = {0x21, 0x31, 0x90, 0x80, 0xF4, 0xF4, 0x0F, 0x2F, 3, 0, 0x00, 0};
  const Regs lfo = {0x01, 0xE1, 0x3F, 0x00, 0x00, 0xF0, 0x0F, 0x0F, 0, 0, 0x00, 0};
  const Regs ringing = {0x00, 0x20, 0x00, 0x00, 0xF0, 0xF6, 0x00, 0xFF, 0, 0, 0x00, 0};
  const Regs noDecay = {0x01, 0x01, 0x3F, 0x00, 0xF0, 0xF0, 0x05, 0x05, 0, 0, 0x00, 0};
  const ReferenceCase cases[] = {
      {"a sine held at C-4, then released", Adlib(kSine), "C-4 01\n\n\n\n\n\n\n\n^^^", 3},
      {"C2SPD 12000 tunes it up", Adlib(kSine, 64, 12000), "C-4 01\n\n\n\n\n\n^^^", 3},
      {"FM: attack, decay to the sustain level, release after ^^^", Adlib(fm),
       "C-5 01\n\n\n\n\n\n\n\n\n\n\n\n^^^", 10},
      {"non-sustaining: the decay runs on into the release", Adlib(decaying),
       "C-3 01\n\n\n\n\n\n\n\nG-3 01", 1},
      {"volumes: the instrument's, the column's and Cxx, both operators when additive",
       Adlib(additive, 40), "C-4 01\n\n\n\nC-4 01 30\n\n\n\n--- .. .. C10\n\n\n\nE-4 01 .. C30",
       -1},
      {"slides, vibrato and tone portamento", Adlib(kSine),
       "C-4 01\n--- .. .. F08\n--- .. .. E04\nG-4 01 .. G08\n--- .. .. G00\n--- .. .. H48\n"
       "--- .. .. H00\n^^^\n\nC-5 01 .. E08\n^^^",
       4},
      {"key scaling of level and rates, the waves", Adlib(keyScaled),
       "C-6 01\n\n\n\n\n\n\n\n\n\n\n\nC-2 01", -1},
      {"the chip's tremolo and vibrato", Adlib(lfo), "C-6 01", 1},
      {"sustain level 0 without a decay rate: a non-sustaining note releases at once",
       Adlib(noDecay), "C-4 01", -1},
      {"a retrigger leaves the envelope running", Adlib(ringing),
       "C-4 01 .. Q01\n--- .. .. Q01\n--- .. .. Q01\n--- .. .. Q01", -1},
      {"V20 halves the global volume", Adlib(kSine), "C-4 01\n\n\n\n--- .. .. V20\n\n\n\n^^^", -1},
      {"the level beside a sampled channel at master volume 96", Adlib(fm),
       "C-4 01\n\n\n\n|C-5 02 20\n\n\n\n^^^", -1, 2, 96},
  };
  for (const ReferenceCase &c : cases) {
    std::vector<uint8_t> bytes = Fixture(c.instrument, c.rows, c.channels, c.masterVolume);
    Render ref, ours = RenderBytes(bytes, 2);
    ASSERT_TRUE(Reference(bytes, 2, ref)) << c.name << ": openmpt123 could not render it";
    std::vector<double> a = Envelope(ours), b = Envelope(ref);
    ASSERT_GT(Db(b), -40) << c.name << ": the reference is all but silent";
    EXPECT_NEAR(Db(a), Db(b), 1.5) << c.name;
    EXPECT_GT(Correlation(a, b), 0.98) << c.name;
    printf("%s: %.2f dB vs %.2f, correlation %.4f\n", c.name, Db(a), Db(b), Correlation(a, b));
    // The pitch in quarter rows, short enough to follow the chip's vibrato.
    for (int quarter = 0; c.pitchRow >= 0 && quarter < 8; quarter++) {
      size_t at = size_t(c.pitchRow) * kRow + size_t(quarter) * kRow / 4;
      double hz = Frequency(ref, at, at + kRow / 4);
      ASSERT_GT(hz, 20) << c.name;
      EXPECT_NEAR(Semitones(Frequency(ours, at, at + kRow / 4), hz), 0, 0.03) << c.name;
    }
  }
}

// ST3 on its own terms: the frequency a C-4 of 8363 Hz plays, the heard
// level of volume 0, ^^^ as a key off (the release decides how fast the note
// dies), and which channels may sound.
TEST(Adlib, NotesVolumesAndCutsAsSt3) {
  Regs slowRelease = kSine;
  slowRelease[7] = 0x03;
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
    int row;
    double lowest, highest;  // peak level in that row
  } cases[] = {
      {"a full-scale sine peaks at 0.141", Fixture(Adlib(kSine), "C-4 01"), 1, 0.13, 0.15},
      {"volume 0 is 47 dB down", Fixture(Adlib(kSine), "C-4 01 10\n\nC-4 01 50"), 1, 0, 0.001},
      {"and the next note at 64 sounds", Fixture(Adlib(kSine), "C-4 01 10\n\nC-4 01 50"), 3, 0.13,
       0.15},
      {"^^^ with a fast release: silent a row later", Fixture(Adlib(kSine), "C-4 01\n^^^"), 2, 0,
       0.001},
      {"^^^ with a slow release: the note rings on", Fixture(Adlib(slowRelease), "C-4 01\n^^^"), 2,
       0.05, 0.14},
      {"an AdLib instrument on a sampled channel is silent", Fixture(Adlib(kSine), "|C-4 01", 2), 1,
       0, 0},
  };
  for (const auto &c : cases) {
    Render r = RenderBytes(c.bytes, 0.6);
    double level = Level(r, size_t(c.row) * kRow, size_t(c.row + 1) * kRow);
    EXPECT_GE(level, c.lowest) << c.name;
    EXPECT_LE(level, c.highest) << c.name;
  }
}

// A note's sample rate tunes the chip as a C-4 of 8363 Hz sounding middle C:
// the nearest frequency number in the lowest block that holds it.
TEST(Adlib, NotesTakeTheNearestFrequencyNumber) {
  const struct {
    const char *note;
    uint32_t rate;
    int fnum, block;
  } cases[] = {
      {"C-4 01", 8363, 690, 3},   // 689.76
      {"A-4 01", 30000, 522, 6},  // ST3's period 283: 521.99
      {"B-7 01", 8363, 653, 7},   // period 113: 653.2
  };
  for (const auto &c : cases) {
    Render r = RenderBytes(Fixture(Adlib(kSine, 64, c.rate), c.note), 0.3);
    EXPECT_NEAR(Frequency(r, kRow, 2 * kRow), c.fnum * 49716.0 / (1 << (20 - c.block)), 0.1)
        << c.note << " at " << c.rate << " Hz";
  }
}

// The chip's vibrato moves the frequency number by whole steps: at ST3's
// shallow depth by its top two bits at the wave's peaks, half that (rounded
// down) on the steps between. Its steps are 1024 chip frames, 908 output
// frames; the note starts with the song, on the wave's zero. C-1 at 2000 Hz
// (period 32767, number 288) stands still on the first step up and moves by
// 1 on the peak; C-4's 690 moves by 1 on the first step already.
TEST(Adlib, VibratoMovesTheFrequencyNumberInWholeSteps) {
  const struct {
    const char *note;
    uint32_t rate;
    size_t from, to;
    bool moves;
  } cases[] = {
      {"C-1 01", 2000, 0, 1800, false},
      {"C-1 01", 2000, 1800, 2700, true},
      {"C-4 01", 8363, 0, 1800, true},
  };
  for (const auto &c : cases) {
    Regs still = kSine;
    still[1] = 0x2F;  // the carrier at 15 times the frequency, well above the window
    Regs vibrato = still;
    vibrato[1] |= 0x40;
    Render a = RenderBytes(Fixture(Adlib(still, 64, c.rate), c.note), 0.1),
           b = RenderBytes(Fixture(Adlib(vibrato, 64, c.rate), c.note), 0.1);
    ASSERT_GT(Level(a, c.from, c.to), 0.1) << c.note;
    float apart = 0;
    for (size_t i = c.from; i < c.to; i++)
      apart = std::fmax(apart, std::fabs(a.left[i] - b.left[i]));
    EXPECT_EQ(apart > 0.001f, c.moves) << c.note << " at " << c.rate << " Hz, from " << c.from;
  }
}

// AdLib channels play in the middle, also in a stereo mix; so does a sample
// on one, whatever panning the file gives the channel.
TEST(Adlib, PlaysInTheMiddle) {
  const struct {
    const char *name;
    const char *rows;
    std::vector<int> panning;
  } cases[] = {
      {"an AdLib note", "C-4 01", {}},
      {"a sample", "C-4 02", {}},
      {"a sample, the channel panned left", "C-4 02", {0}},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> b = Fixture(Adlib(kSine), c.rows, 2, 48, c.panning);
    Song *s = SongLoad(b.data(), b.size(), kRate, 0);
    ASSERT_NE(s, nullptr);
    std::vector<float> out(2 * kRow);
    ASSERT_EQ(SongRender(s, out.data(), kRow), kRow);
    SongFree(s);
    double peak = 0;
    size_t apart = 0;
    for (size_t i = 0; i < kRow; i++) {
      apart += out[2 * i] != out[2 * i + 1];
      peak = std::fmax(peak, out[2 * i]);
    }
    EXPECT_EQ(apart, 0u) << c.name << ": frames where left and right differ";
    EXPECT_GT(peak, 0.1) << c.name;
  }
}

}  // namespace
