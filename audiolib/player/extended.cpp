// XM's Exy and the S3M/IT Sxy commands.
#include "player/effects.h"

void ExtendedFirstTick(Player &p, Channel &c, int x, int y) {
  switch (x) {
    case 1: SlidePeriod(p, c, -Recall(p, c.finePortaUp, y) * 4); break;
    case 2: SlidePeriod(p, c, Recall(p, c.finePortaDown, y) * 4); break;
    case 3: c.glissando = y != 0; break;
    case 4: c.vibWave = uint8_t(y); break;
    case 6: {
      // ST3 keeps one loop start and count for the whole song, not one per channel.
      Channel &l = p.module->tracker == ST3 ? p.channels[0] : c;
      if (y == 0) {
        l.loopRow = p.row;
      } else if (l.loopCount == 0 || --l.loopCount > 0) {
        if (l.loopCount == 0) l.loopCount = y;
        p.breakRow = l.loopRow;
        p.loopBack = true;
      } else if (p.module->tracker == IT) {
        l.loopRow = p.row + 1;  // IT: a finished loop starts the next one after itself
      }
      break;
    }
    case 7: c.tremWave = uint8_t(y); break;
    case 8:
      if (p.module->tracker != FT2) SetPanning(c, y * 17);
      break;
    case 9: {
      // E9x on a row without a note: ProTracker retriggers on tick 0 too, FT2 only for E90.
      Tracker t = p.module->tracker;
      const Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
      if (!cell.note && (t == PROTRACKER ? y != 0 : t == FT2 && y == 0))
        RetriggerNote(*p.module, c);
      break;
    }
    case 10: c.volume = c.outVolume = Clamp(c.volume + Recall(p, c.fineVolUp, y), 0, 64); break;
    case 11: c.volume = c.outVolume = Clamp(c.volume - Recall(p, c.fineVolDown, y), 0, 64); break;
    case 12:
      if (y == 0) c.volume = c.outVolume = 0;
      break;
    case 15:
      if (p.module->tracker == PROTRACKER) c.funkSpeed = uint8_t(y), InvertLoop(p, c);
      break;
    case 14:
      // The row's first pattern delay counts, in IT an SE0 too; in FT2 the
      // row's last EEx wins, EE0 included.
      if (!p.repeatingRow && ((p.patternDelay == 0 && !p.delaySeen) || p.module->tracker == FT2))
        p.patternDelay = y;
      p.delaySeen = p.module->tracker == IT;
      break;
  }
}

// The S commands that do what an XM Ex command does, by XM's nibble; -1 = not one.
static const int8_t kSAsExtended[16] = {-1, 3, -1, 4, 7, -1, -1, -1, 8, -1, -1, 6, 12, 13, 14, -1};

int ScreamSpecialNibble(const Module &m, int param) {
  int x = param >> 4, y = param & 15;
  // IT plays SC0 and SD0 as SC1 and SD1; ST3 ignores SC0.
  if ((x == 12 || x == 13) && y == 0) return m.tracker == IT ? 1 : -1;
  return y;
}

int NoteDelayOf(const Module &m, Channel &c) {
  Cell &cell = c.cell;
  if (cell.effect == FX_EXTENDED && (cell.param >> 4) == 13) return cell.param & 15;
  if (cell.effect != FX_ST_SPECIAL) return 0;
  RecallScreamParam(m, c, cell);  // S00 may recall an SDx
  if ((cell.param >> 4) != 13) return 0;
  // ST3 never plays a cell with SD0: it waits longer than any row.
  int y = ScreamSpecialNibble(m, cell.param);
  return y < 0 ? 1 << 30 : y;
}

void ScreamSpecialFirstTick(Player &p, Channel &c, int param) {
  const Module &m = *p.module;
  int x = param >> 4, y = ScreamSpecialNibble(m, param);
  if (y < 0) return;
  if (m.tracker == IT && x == 5) c.panWave = uint8_t(y);
  if (x == 6) p.extraTicks += y;  // S6x adds ticks to the row, summed over the channels (ST3 too)
  if (m.tracker == IT && x == 9 && y <= 1) c.surround = y;  // S91 on, S90 off
  if (x == 10) c.highOffset = uint8_t(y);                   // SAy: offset bits 16..19, in S3M too
  if (x == 2) St3Finetune(m, c, y);  // IT too: the playing note takes its C5 speed from ST3's table
  if (m.tracker == IT && x == 15) c.macro = uint8_t(y);
  if (m.tracker == IT && x == 7) {
    if (y <= 2) PastNoteAction(p, c, y == 0 ? 0 : y + 1);
    else if (y <= 6) c.newNoteAction = uint8_t(y - 3);
    else if (y <= 12) {
      uint8_t bit = uint8_t(1 << ((y - 7) / 2));
      c.envelopesOff = (y - 7) % 2 ? c.envelopesOff & ~bit : c.envelopesOff | bit;
    }
  }
  if (kSAsExtended[x] >= 0) ExtendedFirstTick(p, c, kSAsExtended[x], y);
}

void ExtendedTick(Player &p, Channel &c, int x, int y) {
  switch (x) {
    case 9:
      if (y && p.tick % y == 0) RetriggerNote(*p.module, c);
      break;
    case 12:
      if (p.tick != y) break;
      // ST3's SCx ends the note and keeps its volume for the next note
      // without an instrument; IT's ends it as ^^^ does.
      if (p.module->tracker != ST3) CutVolume(c);
      if (p.module->tracker != FT2 && p.module->tracker != PROTRACKER) c.sample = nullptr;
      break;
    case 13:
      if (p.tick == c.delayTick) {
        ApplyCell(p, c);
        c.delayTick = -1;
      }
      break;
  }
}
