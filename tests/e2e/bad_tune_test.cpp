// Whatever lies under the tune's name, the tool works: the shipped tune cut
// short, with its header spoilt or its size fields blown up, an empty file or
// a folder, an OGG Vorbis tune with its header spoilt, cut in its headers or
// with garbage for its audio pages, a broken MP3. Nothing plays (an MP3 cut
// short plays the frames it has), the dialog answers, closing ends with
// status 1, and the library's temporary copy goes with the process.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "message_box.h"
#include "music_run.h"
#include "paths.h"
#include "temp_copies.h"

namespace {

using Bytes = std::vector<char>;

// Offsets in the tune's XM header; the first pattern follows the header, and
// the first instrument follows the patterns.
constexpr size_t kVersion = 58, kHeaderSize = 60, kChannels = 68, kPatterns = 70, kInstruments = 72;

uint32_t Get(const Bytes& b, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint32_t(uint8_t(b.at(at + i))) << (8 * i);
  return value;
}

void Put(Bytes& b, size_t at, size_t width, uint32_t value) {
  for (size_t i = 0; i < width; ++i) b.at(at + i) = char(value >> (8 * i));
}

size_t FirstPattern(const Bytes& b) { return kHeaderSize + Get(b, kHeaderSize, 4); }

size_t FirstInstrument(const Bytes& b) {
  size_t at = FirstPattern(b);
  for (uint32_t p = Get(b, kPatterns, 2); p > 0; --p) at += Get(b, at, 4) + Get(b, at + 7, 2);
  return at;
}

Bytes Cut(Bytes b, size_t size) {
  b.resize(std::min(size, b.size()));
  return b;
}

Bytes Set(Bytes b, size_t at, size_t width, uint32_t value) {
  Put(b, at, width, value);
  return b;
}

// Bytes the same seed always spoils the same way.
Bytes Scrambled(Bytes b, size_t from, size_t to) {
  uint32_t state = 12345;
  for (size_t i = from; i < std::min(to, b.size()); ++i) {
    state = state * 1103515245u + 12345u;
    b[i] = char(state >> 16);
  }
  return b;
}

// Where the Ogg page at `at` ends: its header, segment table and body.
size_t OggPageEnd(const Bytes& b, size_t at) {
  size_t segments = uint8_t(b.at(at + 26)), end = at + 27 + segments;
  for (size_t i = 0; i < segments; ++i) end += uint8_t(b.at(at + 27 + i));
  return end;
}

// oggenc's first page holds the identification header, the second the
// comment and setup headers; the audio starts on the third.
size_t OggAudio(const Bytes& b) { return OggPageEnd(b, OggPageEnd(b, 0)); }

// An ID3v2 tag of `padding` zero bytes.
Bytes Id3v2Tag(size_t padding) {
  Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 4; ++i) tag[6 + i] = char(padding >> (21 - 7 * i) & 0x7F);
  tag.resize(tag.size() + padding);
  return tag;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// LAME's frames of the MP3 tune: 417 or 418 bytes, the first the info frame.
constexpr size_t kMp3Frame = 417;

struct BadTuneCase {
  const char* name;
  std::function<Bytes(const Bytes&)> spoil;  // null: a folder under the name
  std::string (*source)() = ShippedTune;     // the file spoilt
  bool plays = false;                        // what is left decodes and plays
};

const BadTuneCase kBadTunes[] = {
    {"EmptyFile", [](const Bytes&) { return Bytes(); }},
    {"Folder", nullptr},
    {"CutInTheHeader", [](const Bytes& b) { return Cut(b, 40); }},
    {"CutAfterTheHeader", [](const Bytes& b) { return Cut(b, FirstPattern(b)); }},
    {"CutInThePatterns",
     [](const Bytes& b) { return Cut(b, (FirstPattern(b) + FirstInstrument(b)) / 2); }},
    // A file cut in its last sample plays what is there; cut before it, nothing.
    {"CutInTheFirstInstrument", [](const Bytes& b) { return Cut(b, FirstInstrument(b) + 100); }},
    {"WrongSignature", [](const Bytes& b) { return Set(b, 0, 1, 'X'); }},
    {"UnknownVersion", [](const Bytes& b) { return Set(b, kVersion, 2, 0x0205); }},
    {"ScrambledHeader", [](const Bytes& b) { return Scrambled(b, 17, FirstPattern(b)); }},
    {"ScrambledPatterns",
     [](const Bytes& b) { return Scrambled(b, FirstPattern(b) + 9, FirstInstrument(b)); }},
    {"HugeHeaderSize", [](const Bytes& b) { return Set(b, kHeaderSize, 4, 0xFFFFFFF0u); }},
    {"HugeChannelCount", [](const Bytes& b) { return Set(b, kChannels, 2, 0xFFFF); }},
    {"HugePatternCount", [](const Bytes& b) { return Set(b, kPatterns, 2, 0xFFFF); }},
    {"HugeInstrumentCount", [](const Bytes& b) { return Set(b, kInstruments, 2, 0xFFFF); }},
    {"HugePatternRowsAndSize",
     [](const Bytes& b) {
       return Set(Set(b, FirstPattern(b) + 5, 2, 0xFFFF), FirstPattern(b) + 7, 2, 0xFFFF);
     }},
    {"HugeInstrumentSize",
     [](const Bytes& b) { return Set(b, FirstInstrument(b), 4, 0xFFFFFFFFu); }},
    {"HugeSampleLength",
     [](const Bytes& b) {
       return Set(b, FirstInstrument(b) + Get(b, FirstInstrument(b), 4), 4, 0x7FFFFFFFu);
     }},
    {"OggHeaderSpoilt", [](const Bytes& b) { return Set(b, 30, 1, 'X'); }, OggTune},
    {"OggCutInTheHeaders", [](const Bytes& b) { return Cut(b, OggAudio(b) - 100); }, OggTune},
    {"OggGarbagePages", [](const Bytes& b) { return Scrambled(b, OggAudio(b), b.size()); },
     OggTune},
    {"Mp3LoneFrameHeader", [](const Bytes& b) { return Cut(b, 4); }, Mp3Tune},
    {"Mp3GarbageAfterAnId3v2Tag",
     [](const Bytes& b) { return Join(Id3v2Tag(1000), Scrambled(b, 0, b.size())); }, Mp3Tune},
    // The info frame and two audio frames are not enough to count as MP3.
    {"Mp3ThreeFramesThenGarbage",
     [](const Bytes& b) { return Scrambled(b, 3 * kMp3Frame + 1, b.size()); }, Mp3Tune},
    {"Mp3CutShort", [](const Bytes& b) { return Cut(b, b.size() / 2 + 77); }, Mp3Tune, true},
};

class BadTune : public ::testing::TestWithParam<BadTuneCase> {};

}  // namespace

TEST_P(BadTune, PlaysNothingAndTheToolWorksAndClosesWithStatusOne) {
  const std::string source = GetParam().source();
  Bytes tune = FileBytes(WindowsPath(source));
  ASSERT_GT(tune.size(), 1000u) << "cannot read the tune at " << source;
  std::string folder = TestFolder();
  std::string path = folder + "\\" + kTuneName;
  RemoveDirectoryA(path.c_str());
  DeleteFileA(path.c_str());
  if (GetParam().spoil) {
    Bytes bytes = GetParam().spoil(tune);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  } else {
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  }
  ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

  MusicRun run;
  ASSERT_NO_FATAL_FAILURE(StartMusicRunIn(run, folder));
  ExpectToolStillWorks(run.program);
  EXPECT_TRUE(NewSince(run.copiesBefore, TempCopies()).empty())
      << "a temporary copy is left behind";
  StopCapture(run.capture);
  float peak = Peak(ReadCaptured(run.capture));
  if (GetParam().plays) EXPECT_GT(peak, 0.3f) << "the frames there did not play";
  else EXPECT_LT(peak, 0.001f) << "something played";
}

INSTANTIATE_TEST_SUITE_P(Music, BadTune, ::testing::ValuesIn(kBadTunes),
                         [](const auto& info) { return std::string(info.param.name); });
