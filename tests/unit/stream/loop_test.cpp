// A looping stream starts over sample-exactly: rendered across the loop
// point, the frame after the last is the first, and every pass is the first
// again, whatever the format.
#include <gtest/gtest.h>

#include "audiolib/stream.h"
#include "encoded_files.h"

namespace {

struct LoopCase {
  const char *name;
  Bytes (*make)();  // the file; empty when its encoder failed
};

class StreamLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(StreamLoop, TheFrameAfterTheLastIsTheFirst) {
  Bytes file = GetParam().make();
  ASSERT_FALSE(file.empty()) << "the encoder failed";
  Stream *once = StreamLoad(file.data(), file.size(), 0);
  Stream *looped = StreamLoad(file.data(), file.size(), STREAM_LOOP);
  ASSERT_TRUE(once && looped);
  const size_t length = size_t(llround(StreamLength(once) * StreamRate(once)));
  ASSERT_GT(length, 0u);
  // Odd blocks, so that the loop point falls inside one.
  auto render = [](Stream *s, size_t frames) {
    std::vector<float> out(2 * frames);
    size_t done = 0;
    for (size_t n = 1; done < frames && n > 0; done += n)
      n = StreamRender(s, out.data() + 2 * done, std::min<size_t>(999, frames - done));
    out.resize(2 * done);
    return out;
  };
  std::vector<float> pass = render(once, length + 10);
  ASSERT_EQ(pass.size(), 2 * length) << "once through is not the length known at load";
  std::vector<float> three = render(looped, 3 * length + 5);
  ASSERT_EQ(three.size(), 2 * (3 * length + 5));
  for (int round = 1; round < 3; ++round)
    for (size_t i = 0; i < 2 * length; ++i)
      ASSERT_EQ(three[2 * length * round + i], pass[i]) << "pass " << round << ", sample " << i;
  StreamFree(once);
  StreamFree(looped);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StreamLoop,
    testing::Values(
        LoopCase{"Wav", [] { return FileBytes(SweepWav("LoopWav", 44100, 2, 0.3)); }},
        LoopCase{"OggStereo", [] { return SweepOgg("LoopStereo", 44100, 2, 0.7); }},
        LoopCase{"OggMono22050", [] { return SweepOgg("LoopMono", 22050, 1, 0.4, "-q 1"); }},
        LoopCase{"Mp3Vbr", [] { return SweepMp3("LoopMp3", 44100, 2, 0.7, "lame --quiet -V 3"); }},
        // A file cut short loops where its whole frames end.
        LoopCase{"Mp3CutShort",
                 [] {
                   Bytes b = SweepMp3("LoopMp3Cut", 48000, 1, 0.7, "lame --quiet -b 64");
                   b.resize(b.size() / 2 + 5);
                   return b;
                 }}),
    [](const testing::TestParamInfo<LoopCase> &info) { return info.param.name; });

}  // namespace
