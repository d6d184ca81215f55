// Pitch and volume slides, tone portamento and arpeggio: the moves of the
// period and the volume that several effects share.
#include <algorithm>
#include <cmath>

#include "player/effects.h"
#include "player/trackers.h"

// ProTracker stops slides at C-1 and B-3 of the finetune's row (B-3 at 113
// at most); the others only keep the period valid. ST3 and IT end a note
// slid up to period 0; ST3 skips a step down that would pass its highest
// period.
void SlidePeriod(Player &p, Channel &c, int amount) {
  const Module &m = *p.module;
  const TrackerRules &r = Rules(m);
  int parts = PeriodParts(m);
  int low = r.threeOctaves ? NotePeriod(m, 71, c.finetune, c.rate) : r.periodMin * parts;
  int high = r.threeOctaves ? NotePeriod(m, 36, c.finetune, c.rate) : r.periodMax * parts;
  int period = c.period + amount * parts;
  if (r.slideUpEnds && !m.linear && period < 1) c.sample = nullptr;
  // IT keeps a whole frequency: an Amiga slide moves the period of the
  // frequency heard, and lands on that of the frequency it reaches, rounded down.
  if (r.wholeHertz && !m.linear && c.period > 0 && period > 0) {
    double clock = PeriodFrequency(m, 1, c.rate), hz = std::floor(clock / c.period);
    period = int(clock / std::floor(clock * hz / (clock + amount * parts * hz)));
  }
  if (m.tracker == ST3 && period > high) period = c.period;
  if (r.periodWraps && period > high) period -= high + 1;
  c.period = c.outPeriod = Clamp(period, low, high);
}

void SlideVolume(Channel &c, int param) {
  int up = param >> 4, down = param & 15;
  c.volume = Clamp(up ? c.volume + up : c.volume - down, 0, 64);
}

// S3M/IT Dxy on `value` for this tick: x up or y down on the later ticks
// (`everyTick`: on the first too), DxF and DFy once on the first. The caller clamps.
int ScreamSlide(const Player &p, int value, int param, bool first, bool everyTick) {
  int x = param >> 4, y = param & 15;
  if (y == 15 && x) return first ? value + x : value;
  if (x == 15 && y) return first ? value - y : value;
  if (first && !everyTick) return value;
  if (y == 0) return value + x;
  if (x == 0) return value - y;
  return p.module->tracker == ST3 ? value - y
                                  : value;  // ST3 reads the low nibble first; IT ignores both set
}

// ST3.00's fast slides are its volume slides', and so are IT's D0F and DF0:
// N, P and W keep to the later ticks.
void ScreamVolumeSlide(Player &p, Channel &c, int param, bool first) {
  bool fast = p.module->fastSlides || (p.module->tracker == IT && (param == 0x0F || param == 0xF0));
  c.volume = c.outVolume = Clamp(ScreamSlide(p, c.volume, param, first, fast), 0, 64);
}

// S3M/IT Exx/Fxx: xx per later tick, EFx fine and EEx extra fine once.
void ScreamPorta(Player &p, Channel &c, int param, int direction, bool first) {
  if (param >= 0xF0) {
    if (first) SlidePeriod(p, c, direction * (param & 15) * 4);
  } else if (param >= 0xE0) {
    if (first) SlidePeriod(p, c, direction * (param & 15));
  } else if (!first) {
    SlidePeriod(p, c, direction * param * 4);
  }
}

// FT2 slides towards the portamento's goal from either side; once it got
// there sliding the period down, it moves the period up alone, so a note
// since that moved it off below the goal's pitch jumps back there.
static void Ft2TonePorta(Channel &c, int speed) {
  if (!c.portaDirection) return;
  bool down = c.portaDirection < 0 && c.period > c.portaGoal;
  c.period += down ? -speed : speed;
  if (down ? c.period <= c.portaGoal : c.period >= c.portaGoal)
    c.period = c.portaGoal, c.portaDirection = down ? 1 : c.portaDirection;
}

void TonePorta(Player &p, Channel &c) {
  int speed = c.portaSpeed * PeriodParts(*p.module);
  if (Rules(*p.module).portaKeepsGoal) Ft2TonePorta(c, speed);
  else if (!c.targetPeriod) return;
  else if (c.period < c.targetPeriod)
    c.period = c.period + speed > c.targetPeriod ? c.targetPeriod : c.period + speed;
  else if (c.period > c.targetPeriod)
    c.period = c.period - speed < c.targetPeriod ? c.targetPeriod : c.period - speed;
  // ProTracker and IT forget a goal reached: a later portamento without a
  // note slides nowhere.
  int family = p.module->tracker;
  if ((family == PROTRACKER || family == IT) && c.period == c.targetPeriod) c.targetPeriod = 0;
  c.outPeriod = c.glissando ? GlissandoPeriod(*p.module, c.period, c.finetune, c.rate) : c.period;
}

// Which of the note (0), x (1) and y (2) the arpeggio plays on this tick.
static int ArpeggioStep(const Player &p) {
  if (p.module->tracker != FT2) return p.tick % 3;
  // FT2 indexes its 16-entry table by the ticks left in the row; past its
  // end it reads the sine table behind it, whose 0 plays the note, the rest y.
  int left = p.speed - p.tick;
  return left < 16 ? left % 3 : left == 16 ? 0 : 2;
}

// ST3 plays the arpeggio from the note, not from the slid period: with its
// periods, the period of the note that many semitones up.
void Arpeggio(Player &p, Channel &c, int param) {
  const Module &m = *p.module;
  bool st3 = m.tracker == ST3;
  const int semis[3] = {0, param >> 4, param & 15};
  int shift = semis[ArpeggioStep(p)];
  if (st3 && c.sample && Rules(m).st3Periods)
    c.outPeriod = NotePeriod(m, c.note + shift, c.finetune, c.rate);
  else {
    int base = st3 && c.sample ? NotePeriod(m, c.note, c.finetune, c.rate) : c.period;
    c.outPeriod = ShiftedPeriod(m, base, shift, c.finetune);
    // FT2 reads its table's first note, C-0, as an octave below it, and
    // plays the arpeggio's notes no lower than C-0, and past C-8 as C-8
    // untuned, the last of its table.
    if (m.tracker == FT2 && shift) {
      if (base >= NotePeriod(m, 0, c.finetune, c.rate))
        c.outPeriod = NotePeriod(m, std::max(shift - 12, 0), c.finetune, c.rate);
      c.outPeriod = std::max(c.outPeriod, NotePeriod(m, 96, 0, c.rate));
    }
    // A MOD's arpeggio plays its note's table period on the steps without a
    // shift, the first tick's too, but the period itself while that still
    // reads as the note last played, as the reference plays it.
    if (!shift && m.tracker == PROTRACKER &&
        c.outPeriod == NotePeriod(m, c.note, c.finetune, c.rate))
      c.outPeriod = c.period;
  }
  if (st3) c.arpeggioLeft = c.outPeriod;
}
