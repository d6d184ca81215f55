// Tone portamento in MODs: the finetune it aims with (the channel's, or
// that of another instrument's number beside it), and the note it starts
// on a channel that has played nothing yet.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

namespace {

// Instrument 1 is tuned down by half a semitone (ProTracker's finetune -4),
// instrument 2 not; both are long looped squares of 32 frames a cycle.
TEST(ProTracker, TonePortamentoAimsWithTheChannelsFinetune) {
  const struct {
    const char *name;
    const char *rows;
    double period;    // channel 1 at 0.5 s
    bool pc = false;  // a PC tracker's 6CHN
  } cases[] = {
      {"aims at G-2 of instrument 1's finetune", "C-4 02\nG-4 01 .. 3FF", 294},
      {"aims at G-2 of the playing finetune", "C-4 01\nG-4 02 .. 3FF", 285},
      {"starts a note at the channel's finetune", "G-4 01 .. 373", 285},
      {"a note alone keeps its own", "G-4 01", 294},
      {"the same number keeps the channel's finetune", "G-4 01 .. 373\nG-4 01 .. 3FF", 285},
      {"aims with the finetune E5x set alone", "G-4 01\n--- .. .. E50\nG-4 01 .. 3FF", 285},
      {"aims without a number at the finetune E5x set", "G-4 01\n--- .. .. E50\nG-4 .. .. 3FF",
       285},
      {"starts a note at the finetune a number alone set", "--- 01\nG-4 01 .. 373", 294},
      {"starts a note at another number's after one", "--- 02\nG-4 01 .. 373", 294},
      {"a PC tracker's starts it at the last note's", "--- 01\nG-4 01 .. 373", 285, true},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows, false, c.pc ? 6 : 4);
    if (c.pc) m.signature = "6CHN";
    m.instruments = {LoopedInstrument(SquareWave(32, 65536)),
                     LoopedInstrument(SquareWave(32, 65536))};
    m.instruments[0].samples[0].finetune = -64;
    double hz = Frequency(RenderBytes(WriteMod(m), 0.6), size_t(0.5 * kRate), size_t(0.6 * kRate));
    EXPECT_NEAR(3546894.6 / hz / 32, c.period, 0.3) << c.name;
  }
}

// ProTracker's tone portamento slides to the note of a portamento alone,
// and forgets it once there: a 3xx without a note then slides nowhere.
TEST(ProTracker, TonePortamentoForgetsAGoalReached) {
  const struct {
    const char *name;
    const char *rows;
    double period;  // at 0.5 s
  } cases[] = {
      {"a goal reached", "C-4 01\nG-4 .. .. 3FF\n--- .. .. 105\n--- .. .. 3CA", 260},
      {"a plain note is no goal", "C-4 01\n--- .. .. 105\n--- .. .. 3CA", 403},
      {"a goal not reached yet", "C-4 01\nG-4 .. .. 300\n--- .. .. 3CA", 285},
  };
  for (const auto &c : cases) {
    MwModule m = OneModPattern(c.rows);
    m.instruments = {LoopedInstrument(SquareWave(32, 65536))};
    double hz = Frequency(RenderBytes(WriteMod(m), 0.6), size_t(0.5 * kRate), size_t(0.6 * kRate));
    EXPECT_NEAR(3546894.6 / hz / 32, c.period, 0.3) << c.name;
  }
}

}  // namespace
