// Whatever lies under the tune's name, the tool works: the shipped tune cut
// short, with its header spoilt or its size fields blown up, an empty file or
// a folder, or a broken MP3. Nothing plays (an MP3 cut short plays the frames
// it has), the dialog answers, closing ends with status 1, and the library's
// temporary copy goes with the process.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "message_box.h"
#include "music_run.h"
#include "paths.h"
#include "temp_copies.h"
#include "unix_command.h"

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

struct BadTuneCase {
  const char* name;
  std::function<Bytes(const Bytes&)> spoil;  // null: a folder under the name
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
};

// An MP3 of LAME's (its first frame the info frame) of a steady tone, made
// in `folder`; empty when the encoder failed.
Bytes ToneMp3(const std::string& folder) {
  std::string path = folder + "\\tone.mp3";
  int status = RunUnixCommand(
      "sox -n -r 44100 -c 2 -b 16 -t wav - synth 2 sine 660 vol 0.5 | "
      "lame --quiet -b 128 - '" +
      UnixPath(path) + "'");
  Bytes bytes = status == 0 ? FileBytes(path) : Bytes();
  DeleteFileA(path.c_str());
  return bytes;
}

Bytes Id3v2Tag(size_t padding) {
  Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  Put(tag, 6, 1, uint32_t(padding >> 21 & 0x7F));
  Put(tag, 7, 1, uint32_t(padding >> 14 & 0x7F));
  Put(tag, 8, 1, uint32_t(padding >> 7 & 0x7F));
  Put(tag, 9, 1, uint32_t(padding & 0x7F));
  tag.resize(tag.size() + padding);
  return tag;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const BadTuneCase kBadMp3s[] = {
    {"LoneFrameHeader", [](const Bytes& b) { return Cut(b, 4); }},
    {"GarbageAfterAnId3v2Tag",
     [](const Bytes& b) { return Join(Id3v2Tag(1000), Scrambled(b, 0, b.size())); }},
    // An info frame and two audio frames are not enough to count as MP3.
    {"ThreeFramesThenGarbage", [](const Bytes& b) { return Scrambled(b, 3 * 417 + 1, b.size()); }},
    {"CutShort", [](const Bytes& b) { return Cut(b, b.size() / 2 + 77); }, true},
};

// Places `bytes`, or a folder for null, under the tune's name; runs the
// tool, which must work and close cleanly; returns the loudest sample heard.
float RunWithTune(const std::string& folder, const Bytes* bytes) {
  std::string path = folder + "\\" + kTuneName;
  RemoveDirectoryA(path.c_str());
  DeleteFileA(path.c_str());
  if (bytes)
    std::ofstream(path, std::ios::binary).write(bytes->data(), std::streamsize(bytes->size()));
  else EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

  MusicRun run;
  StartMusicRunIn(run, folder);
  if (::testing::Test::HasFatalFailure()) return 0;
  ExpectToolStillWorks(run.program);
  EXPECT_TRUE(NewSince(run.copiesBefore, TempCopies()).empty())
      << "a temporary copy is left behind";
  StopCapture(run.capture);
  return Peak(ReadCaptured(run.capture));
}

class BadTune : public ::testing::TestWithParam<BadTuneCase> {};
class BadMp3 : public ::testing::TestWithParam<BadTuneCase> {};

}  // namespace

TEST_P(BadTune, PlaysNothingAndTheToolWorksAndClosesWithStatusOne) {
  Bytes shipped = FileBytes(WindowsPath(ShippedTune()));
  ASSERT_GT(shipped.size(), 1000u) << "cannot read the shipped tune at " << ShippedTune();
  Bytes bytes;
  if (GetParam().spoil) bytes = GetParam().spoil(shipped);
  float peak = RunWithTune(TestFolder(), GetParam().spoil ? &bytes : nullptr);
  EXPECT_LT(peak, 0.001f) << "something played";
}

// A broken MP3 plays nothing, and never noise; one cut short plays the
// frames it has.
TEST_P(BadMp3, PlaysWhatDecodesAndTheToolWorksAndClosesWithStatusOne) {
  std::string folder = TestFolder();
  Bytes mp3 = ToneMp3(folder);
  ASSERT_GT(mp3.size(), 10000u) << "sox and lame made no MP3";
  Bytes bytes = GetParam().spoil(mp3);
  float peak = RunWithTune(folder, &bytes);
  if (GetParam().plays) EXPECT_GT(peak, 0.3f) << "the frames there did not play";
  else EXPECT_LT(peak, 0.001f) << "something played";
}

INSTANTIATE_TEST_SUITE_P(Music, BadTune, ::testing::ValuesIn(kBadTunes),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Music, BadMp3, ::testing::ValuesIn(kBadMp3s),
                         [](const auto& info) { return std::string(info.param.name); });
