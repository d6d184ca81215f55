// Songs as loud as the trackers play them: each fixture renders through our
// engine and through openmpt123, a reference player (scripts/packages.txt
// installs it); the two RMS levels must agree within 1.5 dB, on each side
// and both together, and ours must stay below full scale as the reference
// does. MODs are compared with the
// reference's channels hard left and right, as on the Amiga. The level is
// the saving tracker's: the second table writes other trackers' headers.
// (What the program adds, the surround effect, can pass full scale: the
// channel layer's 16-bit mix turns such peaks down, see tests/unit/channel.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "audiolib/song.h"
#include "modwrite.h"
#include "tests/unit/song/reference.h"

namespace {

constexpr unsigned kRate = 44100;
constexpr double kSeconds = 6;  // of the 7.68 s the one pattern lasts
constexpr double kWithinDb = 1.5;

struct LevelCase {
  const char *name;
  const char *format;  // "xm", "mod", "s3m" or "it"
  int channels;
  int volume;             // the samples' volume 0..64
  bool together;          // every channel starts one full-scale sine at once: the mix's peak
  int masterVolume = 48;  // S3M master volume, IT mixing volume
  bool mono = false;      // S3M
  int globalVolume = 64;  // S3M and IT
  int sampleGlobal = 64, instrumentGlobal = 128;  // IT
  // Who saved it, as modwrite writes the header (MwModule): the XM tracker
  // name, the S3M and IT version words; none = the format's own tracker.
  const char *trackerName = "";
  int createdWith = 0, compatibleWith = 0;
  bool gus = false;                 // S3M: ST3's Gravis memory addresses in the sample headers
  const uint8_t *pan8xx = nullptr;  // MOD: every note pans with one of these 8 8xx
  char songNamePad = ' ';           // XM: ModPlug Tracker 1.10 to 1.16 pads with zeros
  bool emptyInstrument = false;     // XM: a third instrument, without samples, its header short
};

// 8xx on S3M's scale, 0..0x80 with A4 for surround, and on the full byte
// (the values past 0x8F first: the reference looks for them near the start).
const uint8_t kS3mScale8xx[8] = {0x00, 0x20, 0x30, 0x40, 0x58, 0x80, 0x8F, 0xA4};
const uint8_t kFullScale8xx[8] = {0xFF, 0xC0, 0x00, 0x30, 0x40, 0x58, 0x80, 0xA4};

void PrintTo(const LevelCase &c, std::ostream *os) { *os << c.name; }

const LevelCase kCases[] = {
    {"Xm4Channels", "xm", 4, 48, false},
    {"Xm8Channels", "xm", 8, 32, false},
    {"Xm16Channels", "xm", 16, 20, false},
    {"Xm32Channels", "xm", 32, 12, false},
    {"XmPeakOfThreeCentred", "xm", 3, 64, true},
    {"Mod4Channels", "mod", 4, 48, false},
    {"Mod8Channels", "mod", 8, 40, false},
    {"Mod16Channels", "mod", 16, 28, false},
    {"Mod32Channels", "mod", 32, 24, false},
    {"ModPeakOfFourAmigaChannels", "mod", 4, 64, true},
    {"S3m4Channels", "s3m", 4, 48, false},
    {"S3m16Channels", "s3m", 16, 24, false},
    {"S3m16ChannelsMasterVolume80", "s3m", 16, 16, false, 80},
    {"S3mMonoMasterVolume96", "s3m", 8, 32, false, 96, true},
    {"S3mQuietMasterAndGlobalVolume", "s3m", 4, 64, false, 20, false, 40},
    // Mono master volumes 2 and 18 mix as 32; 3 and 19 as themselves (3 raised to 16).
    {"S3mMonoMasterVolume2", "s3m", 4, 48, false, 2, true},
    {"S3mMonoMasterVolume3", "s3m", 4, 48, false, 3, true},
    {"S3mMonoMasterVolume18", "s3m", 4, 48, false, 18, true},
    {"S3mMonoMasterVolume19", "s3m", 4, 48, false, 19, true},
    {"S3mStereoMasterVolume18", "s3m", 4, 48, false, 18},
    {"S3mPeakOfFour", "s3m", 4, 64, true},
    {"It4Channels", "it", 4, 48, false},
    {"It16Channels", "it", 16, 28, false},
    {"It32ChannelsMixingVolume100", "it", 32, 8, false, 100},
    {"It64Channels", "it", 64, 8, false},
    {"ItGlobalSampleAndInstrumentVolumes", "it", 8, 64, false, 128, false, 40, 40, 80},
    {"ItPeakOfFiveCentred", "it", 5, 64, true},
};

// The same fixtures saved by other trackers.
struct SaverCase {
  const char *name;
  const char *format;
  int channels, volume;
  const char *trackerName;
  int createdWith, compatibleWith;
  int masterVolume = 48;
  bool mono = false, gus = false;
  const uint8_t *pan8xx = nullptr;
  char songNamePad = ' ';
  bool emptyInstrument = false;

  operator LevelCase() const {
    LevelCase c{name, format, channels, volume, false, masterVolume, mono};
    c.trackerName = trackerName, c.createdWith = createdWith, c.compatibleWith = compatibleWith;
    c.gus = gus, c.pan8xx = pan8xx, c.songNamePad = songNamePad;
    c.emptyInstrument = emptyInstrument;
    return c;
  }
};

const SaverCase kSavers[] = {
    {"XmMilkyTracker8Channels", "xm", 8, 32, "MilkyTracker", 0, 0},
    {"XmMadTracker16Channels", "xm", 16, 20, "MadTracker 2.0", 0, 0},
    {"XmRstSoundTracker4Channels", "xm", 4, 48, "rst's SoundTracker", 0, 0},
    {"XmOtherTracker8Channels", "xm", 8, 32, "DigiBooster Pro 2.21", 0, 0},
    {"XmOpenMpt120LinearPanning", "xm", 8, 32, "OpenMPT 1.20.01.00", 0, 0},
    {"XmOpenMpt128EqualPower", "xm", 8, 32, "OpenMPT 1.28.00.00", 0, 0},
    {"XmModPlug4Channels", "xm", 4, 48, "FastTracker v 2.00", 0, 0},
    {"XmModPlug8Channels", "xm", 8, 40, "FastTracker v 2.00", 0, 0},
    {"XmModPlug16Channels", "xm", 16, 32, "FastTracker v 2.00", 0, 0},
    {"XmModPlug32Channels", "xm", 32, 24, "FastTracker v 2.00", 0, 0},
    {"XmModPlug116", "xm", 8, 40, "FastTracker v2.00", 0, 0, 48, false, false, nullptr, 0},
    // Under FT2's name an empty instrument's short header tells another tracker: FT2's level.
    {"XmFt2NameShortEmptyInstrument", "xm", 8, 32, "FastTracker v2.00", 0, 0, 48, false, false,
     nullptr, 0, true},
    {"S3mImpulseTracker", "s3m", 8, 32, "", 0x3214, 0},
    {"S3mSchismTracker", "s3m", 8, 32, "", 0x4050, 0},
    {"S3mOpenMptMasterVolume80", "s3m", 8, 20, "", 0x5129, 0, 80},
    // ST3 on a Gravis card: no master volume, and mono as loud as stereo.
    {"S3mGravisMasterVolume96", "s3m", 8, 20, "", 0x1320, 0, 96, false, true},
    {"S3mGravisMonoMasterVolume20", "s3m", 8, 32, "", 0x1320, 0, 20, true, true},
    {"ItSchismTracker", "it", 16, 28, "", 0x1050, 0x0214},
    {"ItOpenMpt", "it", 16, 28, "", 0x5129, 0x0214},
    {"ItModPlug4Channels", "it", 4, 64, "", 0x0217, 0x0200},
    {"ItModPlug12ChannelsMixingVolume100", "it", 12, 24, "", 0x0217, 0x0200, 100},
    {"ItModPlug32Channels", "it", 32, 24, "", 0x0217, 0x0200},
    {"ItOpenMpt117", "it", 16, 40, "", 0x0888, 0x0888},
    {"ItModPlug109", "it", 16, 40, "", 0x0214, 0x0202},
    {"ItImpulseTracker214p3", "it", 16, 28, "", 0x0217, 0x0214},  // not ModPlug's 0217
    // Which scale a MOD's 8xx are on, the file tells by the values.
    {"Mod4ChannelsPannedOnS3mScale", "mod", 4, 16, "", 0, 0, 48, false, false, kS3mScale8xx},
    {"Mod4ChannelsPannedOnFullScale", "mod", 4, 16, "", 0, 0, 48, false, false, kFullScale8xx},
    {"Mod8ChannelsPannedOnS3mScale", "mod", 8, 24, "", 0, 0, 48, false, false, kS3mScale8xx},
    {"Mod16ChannelsPannedOnFullScale", "mod", 16, 16, "", 0, 0, 48, false, false, kFullScale8xx},
};

// One 64-row pattern. Apart, each channel plays its own line of notes, one
// every eight rows from a row of its own, alternating a sine and a quieter
// square that pan to opposite sides where the format pans per sample;
// together, every channel holds the same sine from the first row.
std::vector<uint8_t> Fixture(const LevelCase &c) {
  const std::string format = c.format;
  MwModule m;
  m.channels = c.channels;
  m.linear = format == "xm";
  if (format == "mod")
    m.signature =
        c.channels == 4 ? "M.K." : std::to_string(c.channels) + (c.channels < 10 ? "CHN" : "CH");
  m.masterVolume = c.masterVolume;
  m.mono = c.mono;
  m.globalVolume = c.globalVolume;
  m.gusAddresses = c.gus;
  if (*c.trackerName) m.trackerName = c.trackerName;
  m.songNamePad = c.songNamePad;
  if (c.createdWith && format == "s3m") m.s3mVersion = c.createdWith;
  if (c.createdWith && format == "it")
    m.createdWith = c.createdWith, m.compatibleWith = c.compatibleWith;
  MwInstrument sine = LoopedInstrument(SineWave(64, 64, 32000), format != "mod");
  MwInstrument square = LoopedInstrument(SquareWave(32, 64, 20000), format != "mod");
  sine.samples[0].volume = c.volume;
  square.samples[0].volume = c.volume * 3 / 4;
  if (!c.together) sine.samples[0].panning = 80, square.samples[0].panning = 176;
  for (MwInstrument *ins : {&sine, &square}) {
    ins->samples[0].globalVolume = c.sampleGlobal;
    ins->globalVolume = c.instrumentGlobal;
  }
  m.instruments = {sine, square};
  if (c.emptyInstrument) m.instruments.push_back(MwInstrument{});
  MwPattern p = MakePattern(64, c.channels);
  for (int ch = 0; ch < c.channels; ch++)
    for (int row = c.together ? 0 : ch % 8; row < 64; row += 8) {
      if (c.together && row) break;
      MwCell &cell = p.At(row, ch);
      cell.note = uint8_t(c.together ? 49 : 37 + (ch * 7 + row / 8 * 5) % 24);  // C-4, or C-3..B-4
      cell.instrument = uint8_t(c.together ? 1 : 1 + (ch + row / 8) % 2);
      if (c.pan8xx) cell.effect = 8, cell.param = c.pan8xx[(ch + row / 8) % 8];
    }
  m.patterns.push_back(p);
  m.orders = {0};
  if (format == "xm") return WriteXm(m);
  if (format == "mod") return WriteMod(m);
  return format == "s3m" ? WriteS3m(m) : WriteIt(m);
}

struct Level {
  double rms = 0;       // both channels, full scale 1
  double side[2] = {};  // the left's and the right's
  double peak = 0;
  size_t clipped = 0;  // samples at or past full scale
};

// Interleaved left, right.
Level Measure(const float *samples, size_t count) {
  Level l;
  for (size_t i = 0; i < count; i++) {
    double x = samples[i];
    l.side[i & 1] += x * x;
    l.peak = std::fmax(l.peak, std::fabs(x));
    if (std::fabs(x) >= 1) l.clipped++;
  }
  size_t frames = count / 2;
  l.rms = frames ? std::sqrt((l.side[0] + l.side[1]) / double(2 * frames)) : 0;
  for (double &side : l.side) side = frames ? std::sqrt(side / double(frames)) : 0;
  return l;
}

Level Ours(const std::vector<uint8_t> &bytes) {
  Song *song = SongLoad(bytes.data(), bytes.size(), kRate, 0);
  if (!song) return {};
  std::vector<float> out(size_t(kSeconds * kRate) * 2);
  size_t frames = SongRender(song, out.data(), out.size() / 2);
  SongFree(song);
  return Measure(out.data(), 2 * frames);
}

// A file of the running test's own, in the folder the tests run in.
std::string TestFile(const std::string &suffix) {
  std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char &ch : name)
    if (ch == '/') ch = '_';
  return "loudness_" + name + suffix;
}

// openmpt123 at its default settings, at our rate, as 16-bit samples:
// those at full scale are the ones it clipped. MODs play at full stereo
// separation, so that the Amiga's channels are hard left and right as in
// ProTracker, unless every note sets its panning by 8xx: the separation
// widens those too, and the trackers that pan by 8xx play them as written.
bool Reference(const std::vector<uint8_t> &bytes, const LevelCase &c, Level &level) {
  std::vector<int16_t> pcm;
  const std::string format = c.format;
  const char *options = format == "mod" && !c.pan8xx ? "--stereo 200" : "";
  if (!ReferenceRender(bytes, TestFile(""), format, kRate, kSeconds, options, pcm)) return false;
  std::vector<float> samples(pcm.size());
  for (size_t i = 0; i < pcm.size(); i++)
    samples[i] = pcm[i] <= -32767 || pcm[i] == 32767 ? 1 : pcm[i] / 32768.0f;
  level = Measure(samples.data(), samples.size());
  return true;
}

double Db(double rms) { return 20 * std::log10(rms); }

class Loudness : public testing::TestWithParam<LevelCase> {};

TEST_P(Loudness, MatchesTheReferencePlayer) {
  ASSERT_TRUE(HaveReference())
      << "openmpt123 is missing: it is a declared test dependency (scripts/packages.txt)";
  const LevelCase &c = GetParam();
  const std::vector<uint8_t> bytes = Fixture(c);
  Level reference;
  ASSERT_TRUE(Reference(bytes, c, reference)) << "openmpt123 could not render the fixture";
  ASSERT_GT(Db(reference.rms), -40) << "the fixture is all but silent";
  ASSERT_EQ(reference.clipped, 0u) << "the fixture is meant to stay below full scale";
  const Level ours = Ours(bytes);
  printf("ours %.2f dB (peak %.3f), reference %.2f dB (peak %.3f)\n", Db(ours.rms), ours.peak,
         Db(reference.rms), reference.peak);
  EXPECT_LE(std::fabs(Db(ours.rms) - Db(reference.rms)), kWithinDb)
      << "ours " << Db(ours.rms) << " dB, reference " << Db(reference.rms) << " dB";
  for (int side : {0, 1})
    EXPECT_LE(std::fabs(Db(ours.side[side]) - Db(reference.side[side])), kWithinDb)
        << (side ? "right" : "left") << ": ours " << Db(ours.side[side]) << " dB, reference "
        << Db(reference.side[side]) << " dB";
  EXPECT_EQ(ours.clipped, 0u) << "peak " << ours.peak << ", the reference's " << reference.peak;
}

std::string CaseName(const testing::TestParamInfo<LevelCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Fixtures, Loudness, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(SavedByOtherTrackers, Loudness,
                         testing::ValuesIn(std::vector<LevelCase>(std::begin(kSavers),
                                                                  std::end(kSavers))),
                         CaseName);

}  // namespace
