// Effect memory: which earlier parameter an effect written with 0 recalls.
#include "player/effects.h"
#include "player/trackers.h"

// Effect memory: XM recalls the last non-zero parameter everywhere;
// ProTracker only for the effects listed as `always`. S3M and IT parameters
// arrive already recalled (RecallScreamParam).
int Recall(const Player &p, uint8_t &memory, int param, bool always) {
  if (param) memory = uint8_t(param);
  return p.module->tracker == PROTRACKER && !always ? param : memory;
}

// The memory slot an S3M or IT effect recalls from, -1 for none. ST3 keeps
// one memory for most effects, so D04 then K00 slides by 4 again and H82
// then R00 plays R82 (T00 included), while H00 and U00 go on with the
// vibrato's own speed and depth; IT gives
// each its own, D/K/L share one, and E/F share theirs with G unless
// compatible Gxx is set. S3Ms that IT saved keep IT's.
static int MemorySlot(const Module &m, int effect) {
  bool st3 = Rules(m).oneMemory;
  switch (effect) {
    case FX_ST_VOLUME_SLIDE:
    case FX_ST_VIBRATO_SLIDE:
    case FX_ST_PORTA_SLIDE: return MEM_D;
    case FX_ST_PORTA_DOWN:
    case FX_ST_PORTA_UP: return st3 ? MEM_D : MEM_E;
    case FX_TONE_PORTA: return m.linkedPorta ? MEM_E : MEM_G;
    case FX_TREMOR: return st3 ? MEM_D : MEM_I;
    case FX_ST_ARPEGGIO: return st3 ? MEM_D : MEM_J;
    case FX_MULTI_RETRIG: return st3 ? MEM_D : MEM_Q;
    case FX_TREMOLO: return st3 ? MEM_D : -1;
    case FX_ST_SPECIAL: return st3 ? MEM_D : MEM_S;
    case FX_CHANNEL_SLIDE: return st3 ? -1 : MEM_N;
    case FX_ST_PANNING_SLIDE: return st3 ? -1 : MEM_P;
    case FX_TEMPO: return st3 ? MEM_D : MEM_T;
    case FX_ST_GLOBAL_SLIDE: return st3 ? -1 : MEM_W;
  }
  return -1;
}

// The parameter as the file wrote it: the loader doubles S3M's panning
// (0..0x80) and turns XA4 into surround.
static int WrittenParam(const Cell &cell) {
  if (cell.effect == FX_SURROUND) return 0xA4;
  if (cell.effect == FX_PANNING) return cell.param == 255 ? 0x80 : cell.param / 2;
  return cell.param;
}

void RecallScreamParam(const Module &m, Channel &c, Cell &cell) {
  // ST3 keeps every effect's last non-zero parameter in that one memory,
  // those that never read it included (A, B, C, G, O, V, X ...).
  if (Rules(m).oneMemory && cell.effect && WrittenParam(cell))
    c.memory[MEM_D] = uint8_t(WrittenParam(cell));
  int slot = MemorySlot(m, cell.effect);
  if (slot < 0) return;
  if (cell.param) c.memory[slot] = cell.param;
  else cell.param = c.memory[slot];
}
