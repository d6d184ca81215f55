// MPEG audio decodes as mpg123 decodes it: the same number of samples
// (gapless: LAME's encoder delay and padding trimmed; without LAME's tag
// every frame plays), the length known at load, and the same values within
// rounding. Each fixture is encoded at test time; the tags around the frames
// are built here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "audiolib/stream.h"
#include "encoded.h"

namespace {

void PutSyncsafe(Bytes &b, size_t v) {
  for (int shift = 21; shift >= 0; shift -= 7) b.push_back(uint8_t(v >> shift & 0x7F));
}

void PutLe32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// An ID3v2.4 tag with an extended header, a footer and a picture of
// `picture` (MP3 frames themselves, so a decoder that looks for frames in the
// tag finds them).
Bytes Id3v24(const Bytes &picture) {
  Bytes body = {0, 0, 0, 6, 1, 0};  // extended header: its size, one flag byte, none set
  Bytes apic = {0};
  for (const char *p = "image/jpeg"; *p; ++p) apic.push_back(uint8_t(*p));
  apic.insert(apic.end(), {0, 3, 0});  // end of type, front cover, no description
  apic.insert(apic.end(), picture.begin(), picture.end());
  body.insert(body.end(), {'A', 'P', 'I', 'C'});
  PutSyncsafe(body, apic.size());
  body.insert(body.end(), {0, 0});
  body.insert(body.end(), apic.begin(), apic.end());
  Bytes tag = {'I', 'D', '3', 4, 0, 0x50};  // extended header, footer
  PutSyncsafe(tag, body.size());
  tag.insert(tag.end(), body.begin(), body.end());
  tag.insert(tag.end(), {'3', 'D', 'I', 4, 0, 0x50});
  PutSyncsafe(tag, body.size());
  return tag;
}

// An APEv2 tag with header and footer, then an ID3v1 tag.
Bytes ApeAndId3v1() {
  Bytes item;
  PutLe32(item, 5);
  PutLe32(item, 0);
  for (const char *p = "Title\0Tune!"; p < "Title\0Tune!" + 11; ++p) item.push_back(uint8_t(*p));
  auto part = [&](uint32_t flags) {
    Bytes b = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'};
    PutLe32(b, 2000);
    PutLe32(b, uint32_t(item.size() + 32));
    PutLe32(b, 1);
    PutLe32(b, flags);
    b.insert(b.end(), 8, 0);
    return b;
  };
  Bytes tags = part(0xA0000000u);  // has a header, is the header
  tags.insert(tags.end(), item.begin(), item.end());
  Bytes footer = part(0x80000000u);
  tags.insert(tags.end(), footer.begin(), footer.end());
  Bytes v1(128, ' ');
  v1[0] = 'T', v1[1] = 'A', v1[2] = 'G';
  tags.insert(tags.end(), v1.begin(), v1.end());
  return tags;
}

struct ReferenceCase {
  const char *name;
  unsigned rate, channels;
  double seconds;
  const char *encoder;
  std::function<Bytes(const Bytes &)> change;  // null: the encoder's file as it is
};

void PrintTo(const ReferenceCase &c, std::ostream *os) { *os << c.name; }

const ReferenceCase kCases[] = {
    {"CbrStereo44100", 44100, 2, 1.5, "lame --quiet -b 128", nullptr},
    {"VbrStereo48000", 48000, 2, 1.5, "lame --quiet -V 2", nullptr},
    {"VbrMono22050Mpeg2", 22050, 1, 1.5, "lame --quiet -V 5", nullptr},
    {"CbrStereo24000Mpeg2", 24000, 2, 1.5, "lame --quiet -b 64", nullptr},
    {"CbrMono8000Mpeg25", 8000, 1, 1.5, "lame --quiet -b 16", nullptr},
    {"Mono44100", 44100, 1, 1.5, "lame --quiet -m m -b 64", nullptr},
    // Without LAME's tag there is nothing to trim: every frame plays.
    {"NoLameTagPlaysEveryFrame", 44100, 2, 1.5, "lame --quiet -t -b 128", nullptr},
    {"Id3v23FromTheEncoder", 44100, 2, 1, "lame --quiet -b 128 --id3v2-only --tt Tune --ta Us",
     nullptr},
    {"Id3v24ExtendedHeaderFooterLargePicture", 44100, 2, 1, "lame --quiet -b 128",
     [](const Bytes &f) {
       Bytes picture;
       while (picture.size() < 400000) picture.insert(picture.end(), f.begin(), f.end());
       Bytes tagged = Id3v24(picture);
       tagged.insert(tagged.end(), f.begin(), f.end());
       return tagged;
     }},
    {"ApeAndId3v1TagsAtTheEnd", 44100, 2, 1, "lame --quiet -b 128",
     [](const Bytes &f) {
       Bytes tagged = f;
       Bytes tags = ApeAndId3v1();
       tagged.insert(tagged.end(), tags.begin(), tags.end());
       return tagged;
     }},
    // Cut inside a frame: the whole frames before it play.
    {"CutShort", 44100, 2, 2, "lame --quiet -b 128",
     [](const Bytes &f) { return Bytes(f.begin(), f.begin() + long(f.size() * 3 / 5 + 7)); }},
    {"CutShortVbr", 44100, 2, 2, "lame --quiet -V 4",
     [](const Bytes &f) { return Bytes(f.begin(), f.begin() + long(f.size() / 2 + 3)); }},
    {"Mp2Stereo44100", 44100, 2, 1.5, "twolame --quiet -b 192", nullptr},
    {"Mp2Mono48000", 48000, 1, 1.5, "twolame --quiet -m m -b 96", nullptr},
};

class Reference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(Reference, SameLengthAndSamplesAsMpg123) {
  ASSERT_TRUE(HaveEncoders()) << "sox, lame, twolame and mpg123 are declared test dependencies";
  const ReferenceCase &c = GetParam();
  const std::string stem = std::string("mp3-") + c.name;
  Bytes file = Encode(stem, c.rate, c.channels, c.seconds, c.encoder);
  ASSERT_FALSE(file.empty()) << "the encoder failed";
  if (c.change) file = c.change(file);
  Pcm ref;
  ASSERT_TRUE(ReferenceDecode(file, stem, ref));
  ASSERT_EQ(ref.rate, c.rate);
  ASSERT_EQ(ref.channels, c.channels);
  const size_t frames = ref.samples.size() / c.channels;

  Stream *s = StreamLoad(file.data(), file.size(), 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(StreamRate(s), c.rate);
  EXPECT_EQ(StreamChannels(s), int(c.channels));
  EXPECT_EQ(std::llround(StreamLength(s) * c.rate), (long long)frames) << "length at load";
  std::vector<float> ours(2 * (frames + 5000));
  ours.resize(2 * StreamRender(s, ours.data(), frames + 5000));
  StreamFree(s);
  ASSERT_EQ(ours.size() / 2, frames) << "decoded length";

  double signal = 0, noise = 0;
  int worst = 0;
  for (size_t i = 0; i < frames; ++i)
    for (unsigned ch = 0; ch < 2; ++ch) {
      int want = ref.samples[i * c.channels + (c.channels == 2 ? ch : 0)];
      int got = int(std::lrint(ours[2 * i + ch] * 32768));
      worst = std::max(worst, std::abs(got - want));
      signal += double(want) * want;
      noise += double(got - want) * (got - want);
    }
  double snr = noise > 0 ? 10 * std::log10(signal / noise) : INFINITY;
  EXPECT_TRUE(worst <= 1 || snr >= 60) << "largest difference " << worst << ", SNR " << snr;
}

INSTANTIATE_TEST_SUITE_P(Mpeg, Reference, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A looping stream's sample after the last is the first: the second pass
// repeats the first sample for sample, for a whole file and one cut short.
TEST(Mp3Loop, SecondPassRepeatsTheFirstExactly) {
  ASSERT_TRUE(HaveEncoders());
  Bytes whole = Encode("mp3-loop", 44100, 2, 0.7, "lame --quiet -V 3");
  ASSERT_FALSE(whole.empty());
  for (const Bytes &file : {whole, Bytes(whole.begin(), whole.begin() + long(whole.size() / 2))}) {
    Stream *s = StreamLoad(file.data(), file.size(), STREAM_LOOP);
    ASSERT_NE(s, nullptr);
    const size_t length = size_t(std::llround(StreamLength(s) * StreamRate(s)));
    ASSERT_GT(length, 10000u);
    std::vector<float> out(2 * (2 * length + 3000));
    ASSERT_EQ(StreamRender(s, out.data(), out.size() / 2), out.size() / 2);
    StreamFree(s);
    size_t differ = 0;
    for (size_t i = 0; i < out.size() - 2 * length; ++i) differ += out[i] != out[2 * length + i];
    EXPECT_EQ(differ, 0u) << "of " << out.size() - 2 * length << " samples after the loop point";
  }
}

}  // namespace
