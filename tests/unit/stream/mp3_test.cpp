// MPEG audio files made by lame and twolame, decoded by our stream decoder
// and by mpg123: the same length to the frame (gapless: LAME's encoder delay
// and padding trimmed; without LAME's tag every frame plays), known at open,
// and the same values within rounding. The tags around the frames are built
// here.
#include <gtest/gtest.h>

#include <functional>

#include "audiolib/stream.h"
#include "encoded_files.h"

namespace {

void PutSyncsafe(Bytes &b, size_t v) {
  for (int shift = 21; shift >= 0; shift -= 7) b.push_back(uint8_t(v >> shift & 0x7F));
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
  PutLe(item, 5, 4);
  PutLe(item, 0, 4);
  for (const char *p = "Title\0Tune!"; p < "Title\0Tune!" + 11; ++p) item.push_back(uint8_t(*p));
  auto part = [&](uint32_t flags) {
    Bytes b = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'};
    PutLe(b, 2000, 4);
    PutLe(b, uint32_t(item.size() + 32), 4);
    PutLe(b, 1, 4);
    PutLe(b, flags, 4);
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

struct Mp3Case {
  const char *name;
  unsigned rate, channels;
  double seconds;
  const char *encoder;
  std::function<Bytes(const Bytes &)> change;  // null: the encoder's file as it is
};

void PrintTo(const Mp3Case &c, std::ostream *os) { *os << c.name; }

const Mp3Case kCases[] = {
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

class Mp3Encoded : public testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3Encoded, DecodesLikeMpg123) {
  const Mp3Case &c = GetParam();
  const std::string name = std::string("Mp3") + c.name;
  Bytes file = SweepMp3(name, c.rate, c.channels, c.seconds, c.encoder);
  ASSERT_FALSE(file.empty()) << "the encoder failed";
  if (c.change) file = c.change(file);
  ExpectLikeReference(OpenMp3Decoder, "mpg123 -q -w", file, name);
}

INSTANTIATE_TEST_SUITE_P(Mpeg, Mp3Encoded, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
