// What loads, as what, and what is refused.
#include <gtest/gtest.h>

#include "render.h"

// The song most tests below start from, written as XM or MOD: a note, then a second one with
// effect 447. The added second instrument, whose volume envelope falls from 64 to 0 over 10 ticks,
// gives the XM tests a header after the first sample's data to cut or reshape through
// XmInstrument(b, 1).
static MwModule Small(int channels) {
  MwModule m = OnePattern("C-4 01\nE-4 01 .. 447", true, channels);
  m.instruments.push_back(LoopedInstrument(SineWave(16, 100), true));
  m.instruments[1].volume = {{{0, 64}, {10, 0}}, true, -1, -1, -1};
  return m;
}

// `channels` has to agree with the signature, since Small lays out the pattern cells by that count
// and the writer is told the signature separately.
static std::vector<uint8_t> WithSignature(const char *signature, int channels) {
  MwModule m = Small(channels);
  m.signature = signature;
  return WriteMod(m);
}

TEST(Loading, FormatsAndChannels) {
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
    const char *format;
    int channels;
  } cases[] = {
      {"XM", WriteXm(Small(6)), "XM", 6},
      {"M.K.", WithSignature("M.K.", 4), "MOD", 4},
      {"M!K!", WithSignature("M!K!", 4), "MOD", 4},
      {"M&K!", WithSignature("M&K!", 4), "MOD", 4},
      {"FLT4", WithSignature("FLT4", 4), "MOD", 4},
      {"FLT8", WithSignature("FLT8", 8), "MOD", 8},
      {"2CHN", WithSignature("2CHN", 2), "MOD", 2},
      {"6CHN", WithSignature("6CHN", 6), "MOD", 6},
      {"9CHN", WithSignature("9CHN", 9), "MOD", 9},
      {"10CH", WithSignature("10CH", 10), "MOD", 10},
      {"32CH", WithSignature("32CH", 32), "MOD", 32},
      {"16CN", WithSignature("16CN", 16), "MOD", 16},
      {"32CN", WithSignature("32CN", 32), "MOD", 32},
      {"OCTA", WithSignature("OCTA", 8), "MOD", 8},
      {"OKTA", WithSignature("OKTA", 8), "MOD", 8},
      {"CD81", WithSignature("CD81", 8), "MOD", 8},
      {"TDZ1", WithSignature("TDZ1", 1), "MOD", 1},
      {"TDZ3", WithSignature("TDZ3", 3), "MOD", 3},
      {"15 instruments, no signature", WithSignature("", 4), "MOD", 4},
  };
  for (const auto &c : cases) {
    Song *s = SongLoad(c.bytes.data(), c.bytes.size(), kRate, 0);
    // A failed ASSERT leaves the test at once, so the calls below do not get a null song.
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_STREQ(SongFormat(s), c.format) << c.name;
    EXPECT_EQ(SongChannels(s), c.channels) << c.name;
    // Two floats a frame: 4000 frames of left and right, interleaved.
    std::vector<float> out(2 * 4000);
    EXPECT_EQ(SongRender(s, out.data(), 4000), 4000u) << c.name;
    // The interleaved samples go in as one run of 8000 values, so sound on either side counts.
    EXPECT_GT(Level(Render{std::vector<float>(out.begin(), out.end()), 4000}, 0, 8000), 0.01)
        << c.name;
    SongFree(s);
  }
}

TEST(Loading, RatesOutsideTheRangeAreRefused) {
  std::vector<uint8_t> bytes = WriteXm(Small(2));
  // 999 and 192001 lie one step outside the accepted range; 1000 and 192000 below are its ends,
  // and both belong to it.
  for (unsigned rate : {0u, 999u, 192001u})
    EXPECT_EQ(SongLoad(bytes.data(), bytes.size(), rate, 0), nullptr) << rate;
  for (unsigned rate : {1000u, 192000u}) {
    Song *s = SongLoad(bytes.data(), bytes.size(), rate, 0);
    EXPECT_NE(s, nullptr) << rate;
    SongFree(s);
  }
}

// A linear congruential generator that wraps at 32 bits, so a seed gives the same bytes on every
// run. The top byte of each state is used because the low bits of such a generator repeat after a
// short period.
static std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
  std::vector<uint8_t> b(size);
  for (uint8_t &v : b) v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return b;
}

// Offsets in a modwrite XM: instrument `index`, and the first sample header
// of instrument `index`.
static uint32_t Get32(const std::vector<uint8_t> &b, size_t at) {
  // Little-endian. The top byte is widened to unsigned before its shift, as 0x80 or more shifted
  // by 24 would not fit an int. Nothing checks the size: `at` + 3 must lie inside `b`.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Walks the file by its own size fields, so it has to run on the bytes before any of those are
// poked. `index` counts from 0, while pattern cells number instruments from 1.
static size_t XmInstrument(const std::vector<uint8_t> &b, int index) {
  // The header size at 60 counts from its own position: 60 + 276 = 336 is where the first pattern
  // starts.
  size_t at = 60 + Get32(b, 60);
  // Each pattern is its header, sized by its first four bytes, then the packed cells, sized by the
  // two bytes at 7.
  for (unsigned p = b[70] | b[71] << 8; p > 0; p--)
    at += Get32(b, at) + (b[at + 7] | b[at + 8] << 8);
  for (; index > 0; index--) {
    unsigned samples = b[at + 27] | b[at + 28] << 8;
    size_t next = at + Get32(b, at);
    // All of an instrument's 40-byte sample headers come before its sample data, and each starts
    // with its data's length in bytes. With no samples, the next instrument follows the header
    // directly.
    for (unsigned i = 0; i < samples; i++) next += 40 + Get32(b, at + Get32(b, at) + 40 * i);
    at = next;
  }
  return at;
}

static size_t XmSampleHeader(const std::vector<uint8_t> &b, int index) {
  size_t at = XmInstrument(b, index);
  // The sample headers start right where the instrument header's size says it ends.
  return at + Get32(b, at);
}

// `bytes` with `count` bytes at `at` taken out, or `insert` put in there.
static std::vector<uint8_t> Splice(std::vector<uint8_t> b, size_t at, size_t count,
                                   std::vector<uint8_t> insert = {}) {
  // Erasing and inserting use the same offset, so a call that gives both replaces bytes. `at` +
  // `count` must not pass the end. Offsets after `at` shift, and the size fields stay as they
  // were: callers poke those themselves.
  b.erase(b.begin() + long(at), b.begin() + long(at + count));
  b.insert(b.begin() + long(at), insert.begin(), insert.end());
  return b;
}

// Returns interleaved stereo, or nothing when the song is refused, so callers check the size
// before they compare: two refused songs would be equal.
static std::vector<float> RenderAll(const std::vector<uint8_t> &bytes) {
  std::vector<float> out;
  Song *s = SongLoad(bytes.data(), bytes.size(), kRate, 0);
  if (!s) return out;
  out.resize(2 * 8000);
  // Shrinks to the frames really rendered; a song that ends early gives a shorter vector.
  out.resize(2 * SongRender(s, out.data(), 8000));
  SongFree(s);
  return out;
}

// The shapes other trackers save: each loads and plays as the classic
// layout of the same music does.
TEST(Loading, ShapesTheTrackersWritePlayAsTheClassicLayout) {
  MwModule small = Small(4);
  // Three orders make a restart of 3 the first one past the end, and a header holding only its
  // orders 20 + 3 = 23 bytes long.
  small.orders = {0, 0, 0};
  std::vector<uint8_t> xm = WriteXm(small);
  const size_t ins1 = XmInstrument(xm, 1), pattern0 = 336;
  MwModule withEmpty = small;
  withEmpty.instruments.insert(withEmpty.instruments.begin() + 1, MwInstrument{});
  // The empty instrument takes number 2 and pushes the old one to 3, so cells that name it have to
  // follow.
  for (auto &c : withEmpty.patterns[0].cells) c.instrument = c.instrument == 2 ? 3 : c.instrument;
  MwModule noEnvelope = small;
  noEnvelope.instruments[1].volume = MwEnvelope{};
  std::vector<uint8_t> noEnvelopeXm = WriteXm(noEnvelope);
  // `same` is the file whose sound must match. Where bytes are added or removed, the size field
  // covering them is poked to fit: 4 more after a 276-byte XM header give 280, or 0x0118; 3 more
  // in a pattern header give 12; 20 fewer in a 263-byte instrument header give 243.
  const struct {
    const char *name;
    std::vector<uint8_t> bytes, same;
  } cases[] = {
      // 20 bytes and the orders, as OpenMPT 1.20 to 1.23 save it.
      {"XM header holding only its orders", Poke(Splice(xm, 80 + 3, 253), 60, {23, 0, 0, 0}), xm},
      {"XM header longer than 276 bytes",
       Poke(Splice(xm, 336, 0, {1, 2, 3, 4}), 60, {0x18, 1, 0, 0}), xm},
      {"XM pattern header longer than 9 bytes",
       Poke(Splice(xm, pattern0 + 9, 0, {7, 7, 7}), pattern0, {12}), xm},
      {"XM pattern header shorter than 9 bytes", Poke(xm, pattern0, {5}), xm},
      {"XM pattern of 0 rows plays 64", Poke(xm, pattern0 + 5, {0, 0}), xm},
      {"XM restart past the song's end", Poke(xm, 66, {3, 0}), xm},
      {"XM instrument without samples", WriteXm(withEmpty), xm},
      {"XM sample header size 0", Poke(xm, ins1 + 29, {0, 0, 0, 0}), xm},
      {"XM sample header size 41", Poke(xm, ins1 + 29, {41, 0, 0, 0}), xm},
      // Up to its fade-out, the fields FT2 reads: the reserved tail is gone.
      {"XM instrument header of 243 bytes", Poke(Splice(xm, ins1 + 243, 20), ins1, {243, 0}), xm},
      // Without its envelopes: the missing volume envelope reads as off.
      {"XM instrument header of 129 bytes", Poke(Splice(xm, ins1 + 129, 134), ins1, {129, 0}),
       noEnvelopeXm},
  };
  std::vector<float> reference = RenderAll(xm);
  ASSERT_EQ(reference.size(), 2u * 8000);
  for (const auto &c : cases) {
    std::vector<float> out = RenderAll(c.bytes), same = RenderAll(c.same);
    ASSERT_EQ(out.size(), 2u * 8000) << c.name;
    // Compared sample for sample with no tolerance.
    EXPECT_TRUE(out == same) << c.name;
  }
}

// A MOD loop reaching past its sample's end loops to the end; one starting
// past it plays no loop.
TEST(Loading, ModLoopsPastTheSampleEndAreCut) {
  // The sample is 1024 bytes and loops over its second half. MOD headers count loops in big-endian
  // words, so the poked {0x04, 0x00} means 2048 bytes. As a length it reaches from 512 to 2560 and
  // is cut back to 1024, the exact loop; as a start it lies past the whole sample.
  MwModule m = OneModPattern("C-4 01");
  m.instruments[0].samples[0].data = SquareWave(32, 1024);
  m.instruments[0].samples[0].loopStart = 512;
  m.instruments[0].samples[0].loopLength = 512;
  std::vector<uint8_t> exact = WriteMod(m);
  const size_t header =
      20 + 22;  // first sample's length, finetune, volume, loop start, loop length
  std::vector<float> reference = RenderAll(exact);
  ASSERT_FALSE(reference.empty());
  EXPECT_TRUE(RenderAll(Poke(exact, header + 6, {0x04, 0x00})) == reference);  // 1024 words of loop
  m.instruments[0].samples[0].loopLength = 0;
  std::vector<float> unlooped = RenderAll(WriteMod(m));
  EXPECT_TRUE(RenderAll(Poke(exact, header + 4, {0x04, 0x00})) ==
              unlooped);  // starts at 2048 bytes
}

// Files cut short in their last sample keep what is there and play it.
TEST(Loading, LastSampleCutShortPlaysWhatIsThere) {
  MwModule m = OnePattern("C-4 01");
  m.instruments[0].samples[0].data = SquareWave(32, 6000);
  // Without a loop the sample's end can be heard, which is what the test measures.
  m.instruments[0].samples[0].loopLength = 0;
  MwModule mod = m;
  mod.channels = 4;
  mod.linear = false;
  mod.patterns[0] = ParsePattern(4, "C-4 01");
  // A MOD pattern has a fixed 64 rows, so the single parsed row is filled up with empty cells on
  // all 4 channels.
  mod.patterns[0].rows = 64;
  mod.patterns[0].cells.resize(64 * 4);
  // The only sample's data ends both files, so taking 3000 bytes off the end leaves headers and
  // patterns whole.
  for (const auto &bytes : {Cut(WriteXm(m), WriteXm(m).size() - 3000),
                            Cut(WriteMod(mod), WriteMod(mod).size() - 3000)}) {
    Render r = RenderBytes(bytes, 0.5);
    ASSERT_GT(r.frames, 0u);
    // About 3000 frames of the sample are left: the note sounds, then stops
    // (and its last frame falls to half in 177 frames).
    size_t last = 0;
    // Finds the last frame still louder than half the opening level, which is where the note
    // stops.
    for (size_t i = 0; i < r.left.size(); i++)
      if (std::fabs(r.left[i]) > 0.5 * Level(r, 0, 1000)) last = i;
    EXPECT_GT(Level(r, 0, 1000), 0.1);
    // C-4 plays the sample at 8363 Hz, so 3000 sample frames last about 15820 output frames at
    // 44100 Hz, well inside the half second rendered.
    EXPECT_NEAR(double(last), 3000 * kRate / 8363.0, 400);
  }
}

// Most cases spoil one thing in a well-formed file. A cut is forgiven only in the last sample, as
// the test above shows, so the XM cut 100 bytes before its second instrument, inside the first
// sample's data, is refused.
TEST(Loading, MalformedInputIsRefused) {
  std::vector<uint8_t> xm = WriteXm(Small(4)), mod = WithSignature("M.K.", 4);
  // With no signature to go by, a single implausible value is enough for refusal, and so are 50
  // bytes missing from the end, though a MOD with a signature may lose part of its last sample.
  std::vector<uint8_t> st = WithSignature("", 4);
  const size_t pattern0 = 336;  // first XM pattern header
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 36,  0,   0,   0,
                              'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // 2000 bytes have room for a 15-instrument MOD's 600-byte header and one 1024-byte pattern, so
  // length alone does not rule the file out.
  wav.resize(2000, 0x40);
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"XM cut in its header", Cut(xm, 70)},
      {"XM cut in its order table", Cut(xm, 200)},
      {"XM cut in a pattern", Cut(xm, pattern0 + 12)},
      {"XM cut in its first sample's data", Cut(xm, XmInstrument(xm, 1) - 100)},
      {"XM cut in its last instrument's header", Cut(xm, XmInstrument(xm, 1) + 100)},
      {"XM version 1.02", Poke(xm, 58, {0x02, 0x01})},
      {"XM version 1.03", Poke(xm, 58, {0x03, 0x01})},
      {"XM with no orders", Poke(xm, 64, {0, 0})},
      {"XM with 300 orders", Poke(xm, 64, {0x2C, 0x01})},
      {"XM with no channels", Poke(xm, 68, {0, 0})},
      {"XM with 65 channels", Poke(xm, 68, {65, 0})},
      {"XM with 300 patterns", Poke(xm, 70, {0x2C, 0x01})},
      {"XM with 200 instruments", Poke(xm, 72, {200, 0})},
      {"XM header size past the file", Poke(xm, 60, {0, 0, 0, 1})},
      {"XM pattern of 300 rows", Poke(xm, pattern0 + 5, {0x2C, 0x01})},
      {"XM packed size past the file", Poke(xm, pattern0 + 7, {0xFF, 0xFF})},
      {"XM first sample longer than the file",
       Poke(xm, XmSampleHeader(xm, 0), {0xFF, 0xFF, 0xFF, 0x7F})},
      {"MOD cut in its patterns", Cut(mod, 1084 + 500)},
      {"MOD with an unknown signature", Poke(mod, 1080, {'A', 'B', 'C', 'D'})},
      {"MOD with no orders", Poke(mod, 950, {0})},
      {"MOD with 200 orders", Poke(mod, 950, {200})},
      {"MOD order naming pattern 200", Poke(mod, 952, {200})},
      {"15-instrument MOD with a binary name", Poke(st, 25, {1, 2, 3})},
      {"15-instrument MOD with volume 99", Poke(st, 20 + 25, {99})},
      {"15-instrument MOD with a wild period", Poke(st, 600, {0x0F, 0xFF})},
      {"15-instrument MOD cut short", Cut(st, st.size() - 50)},
      {"a WAV file", wav},
      {"noise 1", Noise(1084, 1)},
      {"noise 2", Noise(3000, 2)},
      {"noise 3", Noise(20000, 3)},
  };
  for (const auto &c : cases) {
    Song *s = SongLoad(c.bytes.data(), c.bytes.size(), kRate, SONG_PRESCAN);
    EXPECT_EQ(s, nullptr) << c.name;
    // Gets null whenever the case passes, so SongFree has to accept it.
    SongFree(s);
  }
}
