// What counts as MP3: a file that starts with an ID3v2 tag followed by
// frames, or with a chain of frames of one kind. Sync words turn up in any
// binary file, so a module, random bytes or a lone frame header must never
// play as noise.
#include <gtest/gtest.h>

#include <cstring>

#include "audiolib/formats/mp3.h"
#include "audiolib/stream.h"
#include "sound_files.h"
#include "modwrite.h"

namespace {

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417 bytes a frame.
const uint8_t kHeader[4] = {0xFF, 0xFB, 0x90, 0x64};
// The same at 48000 Hz: 384 bytes.
const uint8_t kHeader48k[4] = {0xFF, 0xFB, 0x94, 0x64};

// Frames with these headers in turn and silent bodies.
Bytes Frames(std::initializer_list<const uint8_t *> headers) {
  Bytes b;
  for (const uint8_t *h : headers) {
    Mp3Header parsed;
    EXPECT_TRUE(ParseMp3Header(h, parsed));
    size_t at = b.size();
    b.resize(at + parsed.size);
    memcpy(b.data() + at, h, 4);
  }
  return b;
}

Bytes Random(size_t size, uint32_t seed) {
  Bytes b(size);
  for (uint8_t &x : b) x = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  return b;
}

Bytes Join(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An ID3v2.3 tag of `padding` zero bytes.
Bytes Id3v2(size_t padding) {
  Bytes b = {'I', 'D', '3', 3, 0, 0};
  for (int shift = 21; shift >= 0; shift -= 7) b.push_back(uint8_t(padding >> shift & 0x7F));
  b.resize(b.size() + padding);
  return b;
}

MwModule OneNoteModule() {
  MwModule m;
  m.channels = 4;
  m.instruments.push_back(LoopedInstrument(SineWave(64, 64)));
  m.patterns.push_back(MakePattern(64, 4));
  m.orders = {0};
  return m;
}

struct NotMp3Case {
  const char *name;
  Bytes file;
};

void PrintTo(const NotMp3Case &c, std::ostream *os) { *os << c.name; }

// Sync words every 500 bytes from `from`: none of them starts a chain.
Bytes WithSyncWords(Bytes b, size_t from = 0) {
  for (size_t at = from; at + 4 <= b.size(); at += 500) memcpy(b.data() + at, kHeader, 4);
  return b;
}

const NotMp3Case kNotMp3[] = {
    {"Empty", {}},
    {"LoneFrameHeader", Bytes(kHeader, kHeader + 4)},
    {"OneFrameAlone", Frames({kHeader})},
    {"ThreeFramesThenRandomBytes", Join(Frames({kHeader, kHeader, kHeader}), Random(5000, 7))},
    {"FramesOfTwoRatesInTurn", Frames({kHeader, kHeader48k, kHeader, kHeader48k, kHeader})},
    {"RandomBytes", Random(100000, 1)},
    {"RandomBytesWithSyncWords", WithSyncWords(Random(100000, 2))},
    {"Text",
     [] {
       const char *t = "Not a sound file\n\xff\xfb\x90\x64 but text with a sync word in it\n";
       return Bytes(t, t + strlen(t));
     }()},
    {"Id3v2TagAlone", Id3v2(2000)},
    {"Id3v2ThenRandomBytes", Join(Id3v2(300), WithSyncWords(Random(50000, 3)))},
    {"XmModule", WriteXm(OneNoteModule())},
    {"ModModule", WriteMod(OneNoteModule())},
    {"S3mModule", WriteS3m(OneNoteModule())},
    {"ItModule", WriteIt(OneNoteModule())},
};

class NotMp3 : public testing::TestWithParam<NotMp3Case> {};

TEST_P(NotMp3, GivesNoStream) {
  const Bytes &f = GetParam().file;
  Mp3Layout layout;
  EXPECT_FALSE(ParseMp3(f.data(), f.size(), layout));
  EXPECT_EQ(StreamLoad(f.data(), f.size(), 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Detection, NotMp3, testing::ValuesIn(kNotMp3),
                         [](const auto &info) { return std::string(info.param.name); });

struct FramesCase {
  const char *name;
  Bytes file;
  uint64_t frames;  // audio frames the walk finds
};

void PrintTo(const FramesCase &c, std::ostream *os) { *os << c.name; }

const FramesCase kFrames[] = {
    {"FourFrames", Frames({kHeader, kHeader, kHeader, kHeader}), 4},
    // A file shorter than a chain is MP3 when its frames fill it exactly.
    {"TwoFramesFillingTheFile", Frames({kHeader, kHeader}), 2},
    {"AfterAnId3v2TagAndPadding", Join(Join(Id3v2(100), Bytes(37, 0)), Frames({kHeader})), 1},
    {"TwoId3v2TagsInARow", Join(Join(Id3v2(10), Id3v2(20)), Frames({kHeader, kHeader})), 2},
    // Bad bytes between frames are passed over to the next confirmed frame.
    {"BadBytesBetweenFrames",
     Join(Join(Frames({kHeader, kHeader, kHeader, kHeader}), WithSyncWords(Random(3000, 4), 100)),
          Frames({kHeader, kHeader})),
     6},
    {"FrameCutByTheEndOfTheFile",
     [] {
       Bytes b = Frames({kHeader, kHeader, kHeader, kHeader, kHeader});
       b.resize(b.size() - 100);
       return b;
     }(),
     4},
};

class Mp3Frames : public testing::TestWithParam<FramesCase> {};

TEST_P(Mp3Frames, WalkFindsTheFrames) {
  const FramesCase &c = GetParam();
  Mp3Layout layout;
  ASSERT_TRUE(ParseMp3(c.file.data(), c.file.size(), layout));
  EXPECT_EQ(layout.frames, c.frames);
  EXPECT_EQ(layout.length, c.frames * 1152) << "no info frame: every sample plays";
}

INSTANTIATE_TEST_SUITE_P(Detection, Mp3Frames, testing::ValuesIn(kFrames),
                         [](const auto &info) { return std::string(info.param.name); });

struct HeaderCase {
  const char *name;
  uint8_t bytes[4];
  unsigned version, layer, rate, channels;
  size_t size;
  unsigned samples;
};

void PrintTo(const HeaderCase &c, std::ostream *os) { *os << c.name; }

const HeaderCase kHeaders[] = {
    {"Mpeg1Layer3", {0xFF, 0xFB, 0x92, 0x64}, 10, 3, 44100, 2, 418, 1152},
    {"Mpeg2Layer3Mono", {0xFF, 0xF3, 0x44, 0xC4}, 20, 3, 24000, 1, 96, 576},
    {"Mpeg25Layer3", {0xFF, 0xE3, 0x18, 0x44}, 25, 3, 8000, 2, 72, 576},
    {"Mpeg1Layer2", {0xFF, 0xFD, 0xA4, 0x04}, 10, 2, 48000, 2, 576, 1152},
    {"Mpeg1Layer1Padded", {0xFF, 0xFF, 0x92, 0xC0}, 10, 1, 44100, 1, 316, 384},
};

class Mp3HeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(Mp3HeaderTest, Parses) {
  const HeaderCase &c = GetParam();
  Mp3Header h;
  ASSERT_TRUE(ParseMp3Header(c.bytes, h));
  EXPECT_EQ(h.version, c.version);
  EXPECT_EQ(h.layer, c.layer);
  EXPECT_EQ(h.rate, c.rate);
  EXPECT_EQ(h.channels, c.channels);
  EXPECT_EQ(h.size, c.size);
  EXPECT_EQ(h.samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(Detection, Mp3HeaderTest, testing::ValuesIn(kHeaders),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Mp3HeaderTest, RefusesReservedAndFreeFormat) {
  const uint8_t bad[][4] = {
      {0xFF, 0xEB, 0x90, 0x64},  // version reserved
      {0xFF, 0xF9, 0x90, 0x64},  // layer reserved
      {0xFF, 0xFB, 0x00, 0x64},  // free format
      {0xFF, 0xFB, 0xF0, 0x64},  // bit rate index 15
      {0xFF, 0xFB, 0x9C, 0x64},  // rate reserved
      {0xFF, 0xFB, 0x90, 0x66},  // emphasis reserved
      {0xFF, 0x7B, 0x90, 0x64},  // no sync
  };
  Mp3Header h;
  for (const auto &b : bad) EXPECT_FALSE(ParseMp3Header(b, h)) << int(b[1]) << " " << int(b[2]);
}

}  // namespace
