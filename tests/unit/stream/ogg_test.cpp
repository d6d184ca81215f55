// OGG Vorbis files made by oggenc, decoded by our stream decoder and by
// oggdec: the same length to the frame, the same values within a step.
#include <gtest/gtest.h>

#include "audiolib/stream.h"
#include "encoded_files.h"

namespace {

bool DecodeFile(const Bytes &file, PcmFrames &pcm, uint64_t *length = nullptr) {
  return DecodeFileWith(OpenVorbisDecoder, file, pcm, length);
}

// Ours against oggdec's.
void ExpectLikeReference(const Bytes &file, const std::string &name) {
  ExpectLikeReference(OpenVorbisDecoder, "oggdec -Q -o", file, name);
}

struct EncodeCase {
  const char *name;
  unsigned rate, channels;
  double seconds;
  const char *options;  // oggenc's
};

class OggEncoded : public testing::TestWithParam<EncodeCase> {};

TEST_P(OggEncoded, DecodesLikeOggdec) {
  const EncodeCase &c = GetParam();
  Bytes file = SweepOgg(c.name, c.rate, c.channels, c.seconds, c.options);
  ASSERT_FALSE(file.empty()) << "sox or oggenc failed";
  ExpectLikeReference(file, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Ogg, OggEncoded,
    testing::Values(EncodeCase{"Mono22050", 22050, 1, 1.5, "-q 2"},
                    EncodeCase{"Stereo44100", 44100, 2, 2, "-q 5"},
                    EncodeCase{"Stereo48000Managed", 48000, 2, 1, "--managed -b 96"},
                    EncodeCase{"Mono48000Lowest", 48000, 1, 1, "-q -1"},
                    EncodeCase{"Stereo44100Highest", 44100, 2, 0.5, "-q 10"},
                    // Fewer frames than one long block holds.
                    EncodeCase{"Stereo44100Click", 44100, 2, 0.01, "-q 4"},
                    EncodeCase{"Stereo22050", 22050, 2, 1, "-q 3"}),
    [](const testing::TestParamInfo<EncodeCase> &info) { return info.param.name; });

// oggenc takes a WAV's channels into Vorbis's order (centre second, LFE
// last) and oggdec writes that order; ours gives the WAV's order back. Each
// channel is a tone at its own level, and low enough for an LFE channel to
// keep it.
double Level(unsigned channel) { return 0.8 / (1 << channel); }

TEST(OggChannels, ComeBackInTheOrderOfTheEncodedWav) {
  for (unsigned channels = 3; channels <= 8; ++channels) {
    SCOPED_TRACE(channels);
    std::string name = "Order" + std::to_string(channels), wav = FixturePath(name + ".wav"),
                ogg = FixturePath(name + ".ogg"), remix;
    for (unsigned c = 0; c < channels; ++c) remix += " 1v" + std::to_string(Level(c));
    ASSERT_TRUE(RunQuietly("sox -n -r 44100 -b 16 '" + wav + "' synth 0.5 sine 80 remix" + remix +
                           " && oggenc -Q -q 6 -o '" + ogg + "' '" + wav + "'"));
    PcmFrames pcm;
    ASSERT_TRUE(DecodeFile(FileBytes(ogg), pcm));
    ASSERT_EQ(pcm.channels, channels);
    for (unsigned c = 0; c < channels; ++c) {
      double sum = 0;
      for (size_t i = c; i < pcm.samples.size(); i += channels)
        sum += double(pcm.samples[i]) * pcm.samples[i];
      double rms = sqrt(sum / double(pcm.Frames())) / 32768, expected = Level(c) / sqrt(2);
      EXPECT_NEAR(rms, expected, 0.3 * expected) << "channel " << c;
    }
  }
}

// The comment header rewritten by vorbiscomment: `lines` is what -c reads.
Bytes WithComments(const Bytes &file, const std::string &name, const std::string &lines) {
  std::string ogg = FixturePath(name + ".ogg"), list = FixturePath(name + ".comments");
  WriteBytes(ogg, file);
  WriteBytes(list, Bytes(lines.begin(), lines.end()));
  if (!RunQuietly("vorbiscomment -w -c '" + list + "' '" + ogg + "'")) return {};
  return FileBytes(ogg);
}

TEST(OggComments, NoneOrLargeDecodeAlike) {
  Bytes plain = SweepOgg("CommentsPlain", 44100, 2, 1);
  ASSERT_FALSE(plain.empty());
  // Three comments of 200 KB: a header of many pages.
  std::string large;
  for (int i = 0; i < 3; ++i)
    large += "COMMENT" + std::to_string(i) + "=" + std::string(200000, 'x') + "\n";
  const std::pair<const char *, std::string> cases[] = {{"CommentsNone", ""},
                                                        {"CommentsLarge", large}};
  PcmFrames reference;
  ASSERT_TRUE(DecodeFile(plain, reference));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    Bytes file = WithComments(plain, c.first, c.second);
    ASSERT_FALSE(file.empty()) << "vorbiscomment failed";
    if (!c.second.empty()) {
      EXPECT_GT(file.size(), plain.size() + 600000);
    }
    PcmFrames pcm;
    ASSERT_TRUE(DecodeFile(file, pcm));
    EXPECT_EQ(pcm.samples, reference.samples);
    ExpectLikeReference(file, c.first);
  }
}

// Ogg pages, built and taken apart for the multiplexing cases.
std::vector<Bytes> Pages(const Bytes &file) {
  std::vector<Bytes> pages;
  for (size_t at = 0; at + 27 <= file.size();) {
    size_t header = 27 + file[at + 26], body = 0;
    for (size_t i = 27; i < header; ++i) body += file[at + i];
    pages.emplace_back(file.begin() + at, file.begin() + at + header + body);
    at += header + body;
  }
  return pages;
}

uint32_t OggCrc(const Bytes &page) {
  uint32_t crc = 0;
  for (uint8_t byte : page) {
    crc ^= uint32_t(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// One page holding one whole packet (under 64 KB) of stream `serial`.
Bytes Page(uint32_t serial, uint32_t sequence, uint8_t type, uint64_t granule,
           const Bytes &packet) {
  Bytes p = {'O', 'g', 'g', 'S', 0, type};
  PutLe(p, uint32_t(granule), 4);
  PutLe(p, uint32_t(granule >> 32), 4);
  PutLe(p, serial, 4);
  PutLe(p, sequence, 4);
  PutLe(p, 0, 4);
  p.push_back(uint8_t(packet.size() / 255 + 1));
  for (size_t left = packet.size();; left -= 255) {
    p.push_back(uint8_t(left < 255 ? left : 255));
    if (left < 255) break;
  }
  p.insert(p.end(), packet.begin(), packet.end());
  uint32_t crc = OggCrc(p);
  for (int i = 0; i < 4; ++i) p[22 + i] = uint8_t(crc >> (8 * i));
  return p;
}

// A video stream's pages around the Vorbis ones: its header first, as
// muxers put it, then a frame after every Vorbis page, then its end.
Bytes BesideVideo(const Bytes &vorbis) {
  const uint32_t serial = 0x7E0A;
  Bytes theora = {0x80, 't', 'h', 'e', 'o', 'r', 'a', 3, 2, 1};
  theora.resize(42, 0);
  Bytes mux = Page(serial, 0, 2, 0, theora), frame(300, 0x55);
  uint32_t sequence = 1;
  for (const Bytes &page : Pages(vorbis)) {
    mux.insert(mux.end(), page.begin(), page.end());
    if (page[5] & 2) continue;  // every first page comes before any other
    Bytes video = Page(serial, sequence, 0, sequence, frame);
    ++sequence;
    mux.insert(mux.end(), video.begin(), video.end());
  }
  Bytes end = Page(serial, sequence, 4, sequence, frame);
  mux.insert(mux.end(), end.begin(), end.end());
  return mux;
}

TEST(OggMultiplexed, PlaysTheVorbisStreamBesideAVideo) {
  Bytes plain = SweepOgg("MuxPlain", 44100, 2, 1.5);
  ASSERT_FALSE(plain.empty());
  Bytes mux = BesideVideo(plain);
  PcmFrames alone, beside;
  uint64_t length = 0;
  ASSERT_TRUE(DecodeFile(plain, alone));
  ASSERT_TRUE(DecodeFile(mux, beside, &length));
  EXPECT_EQ(beside.samples, alone.samples);
  EXPECT_EQ(length, alone.Frames());
}

TEST(OggMultiplexed, AFileWithoutVorbisIsRefused) {
  Bytes theora = {0x80, 't', 'h', 'e', 'o', 'r', 'a', 3, 2, 1};
  theora.resize(42, 0);
  Bytes video = Page(1, 0, 2, 0, theora), end = Page(1, 1, 4, 1, Bytes(100, 1));
  video.insert(video.end(), end.begin(), end.end());
  StreamDecoder d;
  EXPECT_FALSE(OpenVorbisDecoder(video.data(), video.size(), d));
}

Bytes Concatenated(const Bytes &a, const Bytes &b) {
  Bytes all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

// A chain plays on while its links keep the first's rate and channels, and
// ends before the first link that changes either.
TEST(OggChained, PlaysOnThroughLinksOfTheSameRateAndChannels) {
  Bytes first = SweepOgg("ChainFirst", 44100, 2, 1),
        second = SweepOgg("ChainSecond", 44100, 2, 0.5),
        mono = SweepOgg("ChainMono", 44100, 1, 0.5),
        slower = SweepOgg("ChainSlower", 22050, 2, 0.5);
  ASSERT_FALSE(first.empty() || second.empty() || mono.empty() || slower.empty());
  PcmFrames a, b;
  ASSERT_TRUE(DecodeFile(first, a));
  ASSERT_TRUE(DecodeFile(second, b));
  PcmFrames chain;
  uint64_t length = 0;
  ASSERT_TRUE(DecodeFile(Concatenated(Concatenated(first, second), mono), chain, &length));
  EXPECT_EQ(chain.Frames(), a.Frames() + b.Frames());
  EXPECT_EQ(length, chain.Frames());
  EXPECT_TRUE(std::equal(a.samples.begin(), a.samples.end(), chain.samples.begin()));
  for (const Bytes *other : {&mono, &slower}) {
    ASSERT_TRUE(DecodeFile(Concatenated(first, *other), chain, &length));
    EXPECT_EQ(chain.samples, a.samples);
    EXPECT_EQ(length, a.Frames());
  }
}

// A file cut short plays its frames up to the last whole page, as oggdec
// does, and knows that length at open.
TEST(OggCutShort, PlaysWhatDecodes) {
  Bytes whole = SweepOgg("CutWhole", 44100, 2, 10);
  ASSERT_FALSE(whole.empty());
  PcmFrames all;
  ASSERT_TRUE(DecodeFile(whole, all));
  for (double part : {0.6, 0.9}) {
    SCOPED_TRACE(part);
    Bytes cut(whole.begin(), whole.begin() + long(whole.size() * part));
    PcmFrames pcm;
    ASSERT_TRUE(DecodeFile(cut, pcm));
    EXPECT_GT(pcm.Frames(), 0u);
    EXPECT_LT(pcm.Frames(), all.Frames());
    EXPECT_TRUE(std::equal(pcm.samples.begin(), pcm.samples.end(), all.samples.begin()));
    ExpectLikeReference(cut, "Cut" + std::to_string(int(part * 100)));
  }
}

struct RejectCase {
  const char *name;
  Bytes (*spoil)(const Bytes &ogg);
};

class OggRejected : public testing::TestWithParam<RejectCase> {};

TEST_P(OggRejected, GivesNoStream) {
  static const Bytes good = SweepOgg("RejectBase", 22050, 1, 0.5);
  ASSERT_FALSE(good.empty());
  Bytes bad = GetParam().spoil(good);
  EXPECT_EQ(StreamLoad(bad.data(), bad.size(), STREAM_LOOP), nullptr);
}

// The first page holds the identification header; the second starts the
// comment header, and the setup header follows it.
INSTANTIATE_TEST_SUITE_P(
    Ogg, OggRejected,
    testing::Values(RejectCase{"SignatureOnly",
                               [](const Bytes &) {
                                 return Bytes{'O', 'g', 'g', 'S'};
                               }},
                    RejectCase{"CutInTheFirstPage",
                               [](const Bytes &f) { return Bytes(f.begin(), f.begin() + 40); }},
                    RejectCase{"CutInTheSetupHeader",
                               [](const Bytes &f) {
                                 size_t second = Pages(f)[0].size();
                                 return Bytes(f.begin(), f.begin() + long(second + 200));
                               }},
                    // A spoilt byte fails the page's checksum: the header is lost.
                    RejectCase{"IdentificationHeaderSpoilt",
                               [](const Bytes &f) {
                                 Bytes b = f;
                                 b[28 + 5] ^= 0x20;
                                 return b;
                               }},
                    RejectCase{"NotAtTheStart",
                               [](const Bytes &f) { return Concatenated(Bytes(100, 0), f); }},
                    RejectCase{"ZeroChannels",
                               [](const Bytes &f) {
                                 Bytes b = f;
                                 b[28 + 11] =
                                     0;  // channel count, with the checksum made good again
                                 Bytes first = Pages(b)[0];
                                 for (int i = 22; i < 26; ++i) first[i] = 0;
                                 uint32_t crc = OggCrc(first);
                                 for (int i = 0; i < 4; ++i) b[22 + i] = uint8_t(crc >> (8 * i));
                                 return b;
                               }}),
    [](const testing::TestParamInfo<RejectCase> &info) { return info.param.name; });

// Garbage pages in the middle: play on after them, nothing beyond full scale.
TEST(OggDamaged, GarbageInTheAudioPlaysOnAfterIt) {
  const Bytes good = SweepOgg("Garbage", 44100, 2, 10);
  ASSERT_FALSE(good.empty());
  Bytes file = good;
  uint32_t state = 1;
  for (size_t i = file.size() / 2; i < file.size() * 6 / 10; ++i) {
    state = state * 1103515245u + 12345u;
    file[i] = uint8_t(state >> 16);
  }
  PcmFrames whole, damaged;
  ASSERT_TRUE(DecodeFile(good, whole));
  ASSERT_TRUE(DecodeFile(file, damaged));
  EXPECT_GT(damaged.Frames(), whole.Frames() / 2);
  // The end is heard as it was.
  EXPECT_TRUE(
      std::equal(whole.samples.end() - 2000, whole.samples.end(), damaged.samples.end() - 2000));
}

// Found by the fuzzer: a malformed chain whose first pass decoded otherwise
// than a pass after seeking back to the start. Both passes must agree.
TEST(OggRestart, AMalformedChainRepeatsItsFirstPass) {
  Bytes file = FileBytes(std::string(SOURCE_DIR) + "/tests/fuzz/regressions/chain-restart.ogg");
  ASSERT_FALSE(file.empty());
  StreamDecoder d;
  ASSERT_TRUE(OpenVorbisDecoder(file.data(), file.size(), d));
  PcmFrames first = DecodeAll(d);
  d.rewind(d.state);
  PcmFrames second = DecodeAll(d);
  d.release(d.state);
  EXPECT_EQ(first.samples, second.samples);
}

}  // namespace
