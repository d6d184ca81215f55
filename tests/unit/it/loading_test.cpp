// IT files that are cut short or corrupted are refused, and sizes in the
// headers must be backed by the file's bytes; only sample data cut short is
// kept as far as it goes.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

TEST(ItLoading, MalformedInputIsRefused) {
  MwModule m = OnePattern("C-4 01\nE-4 01 .. D04");
  std::vector<uint8_t> it = WriteIt(m);
  m.instruments[0].samples[0].itCompression = 214;
  std::vector<uint8_t> packed = WriteIt(m);
  // Layout: orders at 0xC0 (one and the end mark), the offset tables of the
  // instrument, the sample and the pattern at 0xC2, 0xC6 and 0xCA, the
  // instrument at 0xCE, the sample header at 0x2F8, the pattern at 0x348.
  const size_t instrument = 0xCE, sample = 0x2F8, pattern = 0x348;
  ASSERT_EQ(std::string(it.begin() + sample, it.begin() + sample + 4), "IMPS");
  ASSERT_EQ(std::string(it.begin() + instrument, it.begin() + instrument + 4), "IMPI");
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut in the header", Cut(it, 0x80)},
      {"cut in the offset tables", Cut(it, 0xC8)},
      {"cut in the instrument", Cut(it, instrument + 0x100)},
      {"cut in the sample header", Cut(it, sample + 0x30)},
      {"cut in the pattern", Cut(it, pattern + 10)},
      {"no IMPM mark", Poke(it, 0, {'I', 'M', 'P', 'X'})},
      {"300 orders", Poke(it, 0x20, {0x2C, 0x01})},
      {"only the end mark in the order list", Poke(it, 0xC0, {255})},
      {"instrument offset past the end", Poke(it, 0xC2, {0xFF, 0xFF, 0xFF, 0x00})},
      {"instrument without its IMPI mark", Poke(it, instrument, {0, 0, 0, 0})},
      {"sample offset past the end", Poke(it, 0xC6, {0xFF, 0xFF, 0xFF, 0x00})},
      {"sample without its IMPS mark", Poke(it, sample, {0, 0, 0, 0})},
      {"pattern offset past the end", Poke(it, 0xCA, {0xFF, 0xFF, 0xFF, 0x00})},
      {"pattern of 0 rows", Poke(it, pattern + 2, {0, 0})},
      {"pattern of 300 rows", Poke(it, pattern + 2, {0x2C, 0x01})},
      {"packed length past the end", Poke(it, pattern, {0xFF, 0xFF})},
  };
  for (const std::vector<uint8_t> *good : {&it, &packed}) {
    Song *s = SongLoad(good->data(), good->size(), kRate, 0);
    EXPECT_NE(s, nullptr);
    SongFree(s);
  }
  for (const auto &c : cases) {
    Song *s = SongLoad(c.bytes.data(), c.bytes.size(), kRate, SONG_PRESCAN);
    EXPECT_EQ(s, nullptr) << c.name;
    SongFree(s);
  }
}

// The old instrument format (before IT 2.00) still plays its volume envelope.
TEST(ItLoading, OldInstrumentFormatPlays) {
  MwModule m = OnePattern("C-6 01");
  std::vector<uint8_t> b = WriteIt(m);
  const size_t instrument = 0xCE;
  b[0x2A] = 0x00, b[0x2B] = 0x01;  // compatible with 1.00
  // Flags: envelope on; nodes (tick, value): 0:64, 6:0, then the end mark.
  b[instrument + 0x11] = 1;
  const uint8_t nodes[] = {0, 64, 6, 0, 0xFF};
  std::copy(nodes, nodes + 5, b.begin() + instrument + 0x1F8);
  Render r = RenderBytes(b, 0.2);
  // Where tick 3 ends: the envelope glides across each tick.
  double start = Level(r, 40, 842), later = Level(r, 4 * 882 - 32, 4 * 882);
  ASSERT_GT(start, 0.1);
  EXPECT_NEAR(later / start, 0.5, 0.03);
}

// Sample data cut short by the end of the file, plain or compressed, keeps
// the frames there: of a one-shot 8192 frames at C-4 (a second), about the
// first half plays. A length past the end plays what the file holds too.
TEST(ItLoading, SampleCutShortKeepsItsFrames) {
  const size_t sample = 0x2F8;
  for (int compression : {0, 214}) {
    MwModule m = OnePattern("C-4 01");
    MwSample &s = m.instruments[0].samples[0];
    s.data = SquareWave(32, 8192);
    s.loopLength = 0;
    s.itCompression = compression;
    std::vector<uint8_t> whole = WriteIt(m);
    size_t data = whole[sample + 0x48] | whole[sample + 0x49] << 8;
    std::vector<uint8_t> half = Cut(whole, data + (whole.size() - data) / 2);
    for (const auto &b : {half, Poke(half, sample + 0x30, {0xFF, 0xFF, 0xFF, 0x0F})}) {
      Render r = RenderBytes(b, 1);
      ASSERT_GT(r.frames, 0u) << compression;
      EXPECT_GT(Level(r, 15 * kTick, 16 * kTick), 0.1) << compression;
      EXPECT_EQ(Level(r, 30 * kTick, 31 * kTick), 0) << compression;
    }
  }
}
