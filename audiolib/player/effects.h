// The pieces the effect files share: slides, oscillators, retriggers, the
// volume column and the Exy/Sxy commands, each in a file of its own.
#pragma once
#include "player/sequencer.h"

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
inline bool Scream(const Module &m) { return m.tracker == ST3 || m.tracker == IT; }

// A panning set by an effect ends IT's surround.
inline void SetPanning(Channel &c, int panning) {
  c.panning = panning;
  c.quickVolume = true;
  c.notePanOffset = 0;
  c.surround = false;
}

// Effect memory (memory.cpp): an S3M or IT cell's 0 parameter takes its
// effect's last one, which a non-zero parameter replaces.
void RecallScreamParam(const Module &m, Channel &c, Cell &cell);

// Slides (slides.cpp). `first`: the row's first tick.
void SlidePeriod(Player &p, Channel &c, int amount);
void SlideVolume(Channel &c, int param);
int ScreamSlide(const Player &p, int value, int param, bool first, bool everyTick = false);
void ScreamVolumeSlide(Player &p, Channel &c, int param, bool first);
void ScreamPorta(Player &p, Channel &c, int param, int direction, bool first);
void TonePorta(Player &p, Channel &c);
void Arpeggio(Player &p, Channel &c, int param);

// Oscillators (oscillators.cpp).
void Vibrato(const Module &m, Channel &c, bool fine = false, bool first = false);
void Tremolo(const Module &m, Channel &c, bool advance = true);
void Panbrello(Channel &c);
void SetVibrato(Channel &c, int param, int depthUnit);
void Tremor(const Module &m, Channel &c);

// Retriggers (retrigger.cpp).
void RetriggerNote(const Module &m, Channel &c);
void MultiRetrig(const Module &m, Channel &c);

// The volume column of `cell` on the row's first tick or a later one (volume_column.cpp).
void VolumeColumn(Player &p, Channel &c, const Cell &cell, bool first);
// A tone portamento in the effect or the volume column.
bool HasTonePorta(const Module &m, const Cell &cell);

// Exy and Sxy (extended.cpp).
void ExtendedFirstTick(Player &p, Channel &c, int x, int y);
void ExtendedTick(Player &p, Channel &c, int x, int y);
void ScreamSpecialFirstTick(Player &p, Channel &c, int param);
int ScreamSpecialNibble(const Module &m, int param);
