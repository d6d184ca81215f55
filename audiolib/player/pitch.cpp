// Periods and frequencies for both tables, and the LFO waveforms.
#include <algorithm>
#include <cmath>

#include "player/sequencer.h"
#include "player/trackers.h"

// Amiga periods are kept 4x ProTracker's, as FT2 keeps them: C-4 = 1712.
static const double kAmigaC0 = 27392.0;
// FT2 tunes C-4 to 8363 Hz; ProTracker's PAL clock gives 8287 Hz there.
static const double kXmAmigaClock = 8363.0 * 1712.0;
static const double kPalClock = 3546894.6 * 4.0;

// ProTracker's periods, C-1..B-3, one row per finetune as its nibble stores
// it (0..7, then -8..-1): its own rounding, which no formula gives.
static const uint16_t kProTracker[16][36] = {
    {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
     302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113},
    {850, 802, 757, 715, 674, 637, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337, 318,
     300, 284, 268, 253, 239, 225, 213, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113},
    {844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335, 316,
     298, 282, 266, 251, 237, 224, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112},
    {838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332, 314,
     296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111},
    {832, 785, 741, 699, 660, 623, 588, 555, 524, 495, 467, 441, 416, 392, 370, 350, 330, 312,
     294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110},
    {826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328, 309,
     292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109},
    {820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325, 307,
     290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109},
    {814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323, 305,
     288, 272, 256, 242, 228, 216, 204, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108},
    {907, 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339,
     320, 302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120},
    {900, 850, 802, 757, 715, 675, 636, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337,
     318, 300, 284, 268, 253, 238, 225, 212, 200, 189, 179, 169, 159, 150, 142, 134, 126, 119},
    {894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335,
     316, 298, 282, 266, 251, 237, 223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118},
    {887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332,
     314, 296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118},
    {881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467, 441, 416, 392, 370, 350, 330,
     312, 294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 123, 117},
    {875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328,
     309, 292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116},
    {868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325,
     307, 290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115},
    {862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323,
     305, 288, 272, 256, 242, 228, 216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114}};

// FT2's Amiga table in 8ths of a semitone, from a semitone below C: the
// first octave of ProTracker's finetunes -8..-1 in pitch order, then the
// octave above.
static int Ft2Step(int i) { return kProTracker[8 + i % 8][i / 8 % 12] >> (i / 96); }

// The PC trackers' MOD periods (4x ProTracker's) past its three octaves
// too: at finetune 0 its table, the octave below C-1 doubled (but B-0 is
// 907) and those above B-3 to B-7 halved in whole periods; at the other
// finetunes, and above B-7, the row's first octave, halved or doubled per
// octave in quarter periods.
static int PcModPeriod(int note, int finetune) {
  int row = finetune >> 4 & 15, octave = note / 12 - 3, key = note % 12;
  const uint16_t *periods = kProTracker[row];
  if (row || octave > 4)
    return octave >= 0 ? periods[key] * 4 >> octave : periods[key] * 4 << -octave;
  if (octave > 2) return (periods[24 + key] >> (octave - 2)) * 4;
  if (octave >= 0) return periods[note - 36] * 4;
  return (key == 11 ? 907 * 4 : periods[key] * 8) << (-1 - octave);
}

// The trackers' own periods (4x ProTracker's), -1 where they have none:
// ProTracker's three octaves, the PC trackers' MOD octaves; FT2's table in
// 16ths of a semitone (finetunes in 1/128 drop their last 3 bits), an odd
// 16th halfway between two 8ths but the table's last, halved per octave up
// (C-0 = 27392).
static int TablePeriod(const Module &m, int note, int finetune) {
  if (m.tracker == PROTRACKER && !Rules(m).threeOctaves)
    return note >= 0 && note < 120 ? PcModPeriod(note, finetune) : -1;
  if (m.tracker == PROTRACKER)
    return note >= 36 && note < 72 ? kProTracker[finetune >> 4 & 15][note - 36] * 4 : -1;
  if (m.tracker != FT2 || !Rules(m).finetuneSixteenths || m.linear || note < 0 || note >= 120)
    return -1;
  int sixteenths = finetune >> 3, i = 8 + note % 12 * 8 + (sixteenths >> 1);
  int next = i + (sixteenths & 1) < 103 ? i + (sixteenths & 1) : 103;
  return (Ft2Step(i) + Ft2Step(next)) * 16 >> note / 12;
}

// Their lookup for arpeggio and glissando: the first table note the period
// reaches. FT2 rounds to the nearest note: it looks for the first note half
// a semitone above it.
static int TableNote(const Module &m, int period, int finetune) {
  bool three = Rules(m).threeOctaves;
  int note = three ? 36 : 0, last = three ? 71 : 119;
  int up = finetune + (m.tracker == FT2 ? 64 : 0);
  auto reached = [&](int n) {
    return period >= (up > 127 ? TablePeriod(m, n + 1, up - 128) : TablePeriod(m, n, up));
  };
  // The table falls note by note: halve the range.
  while (note < last) {
    int mid = (note + last) / 2;
    if (reached(mid)) last = mid;
    else note = mid + 1;
  }
  return note;
}

static bool HasTable(const Module &m, int finetune) { return TablePeriod(m, 48, finetune) > 0; }

// The finetune's share of a linear period: FT2 keeps it in 16ths of a
// semitone, 4 period steps each, rounded down.
static int LinearFinetune(const Module &m, int finetune) {
  return Rules(m).finetuneSixteenths ? (finetune >> 3) * 4 : finetune / 2;
}

// The parts of a 4x Amiga period a channel's period counts in; linear periods are whole.
int PeriodParts(const Module &m) { return m.linear ? 1 : Rules(m).periodParts; }

// A sample's own tuning scales Amiga periods, so slides act on the periods
// the tracker itself slides (ST3 divides by C2SPD); linear periods stay
// note-based and the tuning scales the frequency instead.
int NotePeriod(const Module &m, int note, int finetune, uint32_t rate) {
  if (m.linear) return 7680 - note * 64 - LinearFinetune(m, finetune);
  // ST3 scales its octave of periods by C2SPD, then halves it per octave,
  // rounding down each time.
  static const uint16_t kSt3Octave[12] = {1712, 1616, 1524, 1440, 1356, 1280,
                                          1208, 1140, 1076, 1016, 960,  907};
  if (Rules(m).st3Periods && note >= 0 && rate > 0)
    return int(8363u * 16 * kSt3Octave[note % 12] / rate) >> note / 12;
  int period = TablePeriod(m, note, finetune);
  if (period < 0) {
    double exact =
        kAmigaC0 * PeriodParts(m) * std::exp2(-(note + finetune / 128.0) / 12.0) * 8363.0 / rate;
    period = int(lround(std::min(exact, double(1 << 30))));  // a rate near 0 Hz: inaudible anyway
  }
  // ProTracker: a finetune past B-3 still plays B-3, the Amiga's highest note.
  return Rules(m).threeOctaves && period < 113 * 4 ? 113 * 4 : period;
}

double PeriodFrequency(const Module &m, int period, uint32_t rate) {
  if (period < 1 && m.tracker == PROTRACKER) return 0;
  const TrackerRules &r = Rules(m);
  period = period < r.heardMin ? r.heardMin : period > r.heardMax ? r.heardMax : period;
  if (m.linear) {
    int octaves = 0;
    if (r.periodWraps && period >= 9984)
      octaves = ((period + 512) / 768 + 12) / 32 * 32 - 11 + (period % 768 < 256);
    return rate * std::exp2((4608 - period) / 768.0 + octaves);
  }
  return (m.tracker == PROTRACKER ? kPalClock : kXmAmigaClock) * PeriodParts(m) / period;
}

int ShiftedPeriod(const Module &m, int period, int semitones, int finetune) {
  if (m.linear) return period - semitones * 64;
  if (HasTable(m, finetune)) {
    int note = TableNote(m, period, finetune) + semitones;
    // ProTracker's arpeggio past B-3 reads on: a 0 (the voice stands still), then its row again.
    if (Rules(m).threeOctaves && note >= 72)
      return note == 72 ? 0 : TablePeriod(m, note - 37, finetune);
    // The PC trackers' MODs hold it at the slides' highest pitch.
    return std::max(TablePeriod(m, note < 119 ? note : 119, finetune),
                    Rules(m).periodMin * PeriodParts(m));
  }
  return int(lround(period * std::exp2(-semitones / 12.0)));
}

// The period of the semitone nearest to `period`, keeping the finetune.
int GlissandoPeriod(const Module &m, int period, int finetune, uint32_t rate) {
  if (period < 1) return period;
  // ST3 plays the first note the period reaches, as its table lookup does.
  if (Rules(m).st3Periods) {
    int note = 0;
    while (note < 119 && NotePeriod(m, note, finetune, rate) > period) note++;
    return NotePeriod(m, note, finetune, rate);
  }
  if (HasTable(m, finetune)) return TablePeriod(m, TableNote(m, period, finetune), finetune);
  double note = m.linear ? (7680 - period - LinearFinetune(m, finetune)) / 64.0
                         : 12.0 * std::log2(kAmigaC0 * PeriodParts(m) * 8363.0 / rate / period) -
                               finetune / 128.0;
  return NotePeriod(m, int(lround(note)), finetune, rate);
}

int Sine64(int pos) { return int(lround(64 * std::sin(pos * (6.283185307179586 / 256)))); }

// The vibrato, tremolo and panbrello waves over 256 steps: 0 sine, 1 ramp
// down, 2 square, 3 random (noise hashed from the position, so every render
// of a song is the same).
int Waveform(int wave, uint8_t pos) {
  if ((wave & 3) == 3) return int((pos * 0x9E3779B1u) >> 24) * 2 - 255;
  static const uint8_t sine[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                   224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                   212, 197, 180, 161, 141, 120, 97,  74,  49,  24};
  int i = (pos >> 2) & 31;
  bool second = pos & 0x80;
  // The ramp's second half mirrors the first, so with the sign it is one saw.
  int v = (wave & 3) == 0 ? sine[i] : (wave & 3) == 1 ? (second ? 255 - i * 8 : i * 8) : 255;
  return second ? -v : v;
}
