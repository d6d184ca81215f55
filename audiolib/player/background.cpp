// IT's new note actions: a note that is still sounding when the next one
// starts on its channel may go on in a background channel (continue, key
// off or fade) instead of stopping, and duplicate checks end older copies.
#include "player/sequencer.h"

// Whether `old` counts as a duplicate of the note `key` of `next` by the
// check `next` asks for.
static bool Duplicate(const Module &m, const Channel &old, int key, const Instrument *next) {
  if (!next || !old.sample || old.playing != next) return false;
  switch (next->duplicateCheck) {
    case 1: return old.key == key;
    case 2: {
      uint16_t s = next->sampleOf[key - 1];
      return s < m.samples.size() && &m.samples[s] == old.sample;
    }
    case 3: return true;
  }
  return false;
}

bool CutsOwnDuplicate(const Channel &c, int key, const Instrument *next) {
  if (!next || next != c.playing || !c.key || next->duplicateAction != 0) return false;
  switch (next->duplicateCheck) {
    case 1: return c.key == key;
    case 2: return next->sampleOf[c.key - 1] == next->sampleOf[key - 1];
    case 3: return true;
  }
  return false;
}

// A duplicate action as a note action: cut, key off, fade.
static int DuplicateAction(const Instrument &ins) {
  return ins.duplicateAction == 0 ? 0 : ins.duplicateAction + 1;
}

// A free background channel, else the quietest one, which is stolen.
static Channel &BackgroundChannel(Player &p) {
  Channel *best = nullptr;
  for (size_t i = size_t(p.module->channels); i < p.channels.size(); i++) {
    Channel &b = p.channels[i];
    if (!b.sample) {
      if (p.used <= i) p.used = i + 1;
      return b;
    }
    if (!best || b.gain < best->gain) best = &b;
  }
  return *best;
}

void EndNoteForNew(Player &p, Channel &c, int key, const Instrument *next) {
  const Module &m = *p.module;
  if (p.channels.size() <= size_t(m.channels)) return;
  int self = int(&c - p.channels.data());
  for (size_t i = size_t(m.channels); i < p.used; i++) {
    Channel &b = p.channels[i];
    if (b.parent == self && Duplicate(m, b, key, next)) NoteAction(m, b, DuplicateAction(*next));
  }
  // A note silent for a tremor still goes on.
  if (!c.sample || (c.gain <= 0 && !c.tremorMuted)) return;
  // The duplicate check meets notes in the background: one cut by its new
  // note action never gets there.
  if (c.newNoteAction == 0) return;  // cut: the new note simply takes the voice
  int action = Duplicate(m, c, key, next) ? DuplicateAction(*next) : c.newNoteAction;
  if (action == 0) return;
  Channel &b = BackgroundChannel(p);
  b = c;
  b.parent = self;
  b.cell = Cell{};
  b.delayTick = -1;
  b.loopCount = 0;
  b.panOffset = 0;  // panbrello's swing stays with the pattern channel
  NoteAction(m, b, action);
  c.movedTo = int(&b - p.channels.data());
  c.sample = nullptr;
}

void PastNoteAction(Player &p, const Channel &c, int action) {
  int self = int(&c - p.channels.data());
  for (size_t i = size_t(p.module->channels); i < p.used; i++)
    if (p.channels[i].parent == self) NoteAction(*p.module, p.channels[i], action);
}
