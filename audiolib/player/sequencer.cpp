// Orders, rows and ticks: when rows start, what repeats, where the song
// goes next and when it has ended.
#include "player/sequencer.h"
#include "player/trackers.h"

static const Cell kEmptyCell{};

static const Pattern &CurrentPattern(const Player &p) {
  return p.module->patterns[p.module->orders[size_t(p.order)]];
}

void ResetPlayer(Player &p, const Module &m, bool loop) {
  p = Player{};
  p.module = &m;
  p.loop = loop;
  p.speed = m.speed;
  p.bpm = p.tickBpm = m.bpm;
  p.globalVolume = m.globalVolume;
  size_t background = m.tracker == IT ? BACKGROUND_CHANNELS : 0;
  p.channels.assign(size_t(m.channels) + background, Channel{});
  p.used = size_t(m.channels);
  for (size_t i = 0; i < size_t(m.channels); i++) {
    Channel &c = p.channels[i];
    c.panning = m.channelPanning[i];
    c.tremorMuted = m.tracker == IT;  // IT's tremor starts as its off part runs out
    // Only S3M and IT fill the channel volume and muting tables.
    if (i < m.channelVolume.size()) c.channelVolume = m.channelVolume[i];
    if (i < m.channelMuted.size()) c.muted = m.channelMuted[i];
    if (i < m.channelSurround.size()) c.surround = m.channelSurround[i];
  }
  if (m.tracker == PROTRACKER) p.funk.resize(size_t(m.channels));
  p.visited.assign(m.orders.size() * 256, 0);
  p.visited[0] = 1;
}

static void StartRow(Player &p) {
  const Pattern &pat = CurrentPattern(p);
  size_t channels = size_t(p.module->channels);
  p.tempoSlides = p.delaySeen = false;
  for (size_t i = 0; i < channels; i++) {
    Channel &c = p.channels[i];
    c.cell = pat.cells.empty() ? kEmptyCell : pat.cells[size_t(p.row) * channels + i];
    c.delayTick = -1;
    if (int delay = NoteDelayOf(*p.module, c)) {
      // Note delay: the whole cell, volume column included, waits for its tick.
      c.delayed = c.cell;
      c.delayTick = delay;
      continue;
    }
    ApplyCell(p, c);
    p.tempoSlides |= c.cell.effect == FX_TEMPO;
  }
}

// Moves to the next row; false when that ends the song.
static bool NextRow(Player &p) {
  const Module &m = *p.module;
  if (p.patternDelay > 0) {
    p.patternDelay--;
    p.repeatingRow = true;
    return true;
  }
  bool delayed = p.repeatingRow;
  p.repeatingRow = false;
  bool looping = p.loopBack;
  p.row++;
  if (p.loopBack) {
    // ST3: a loop going back wins over a break or jump on its row.
    if (m.tracker == ST3) p.jump = false, p.jumpOrder = -1;
    // The loop's body plays again, so its rows count as not yet seen; a
    // jump elsewhere to a row already played still ends the pass.
    for (int r = p.breakRow; r < p.row; r++) p.visited[size_t(p.order) * 256 + size_t(r)] = 0;
    // FT2 quirk: breakRow is not cleared here, so the next pattern starts
    // at the loop's start row.
    p.row = p.breakRow;
    p.loopBack = false;
    if (m.tracker == ST3 || m.tracker == IT) p.breakRow = 0;
  }
  if (p.row >= CurrentPattern(p).rows || p.jump) {
    p.order = p.jumpOrder >= 0 ? p.jumpOrder : p.order + 1;
    // A MOD's break or jump on a row its pattern delay repeated lands a row
    // past its target, as the reference plays it.
    p.row = p.breakRow + (p.jump && delayed && m.tracker == PROTRACKER);
    p.breakRow = 0;
    p.jump = false;
    p.jumpOrder = -1;
    // Past the last order the song goes on at its restart position, even
    // when played once through: a break into rows not yet played plays them.
    if (p.order >= int(m.orders.size())) p.order = m.restart;
    if (p.row >= CurrentPattern(p).rows) p.row = 0;
  }
  // A row seen before means the song has come round: the end of one pass.
  uint8_t &seen = p.visited[size_t(p.order) * 256 + size_t(p.row)];
  if (seen && !looping && !p.loop) return false;
  seen = 1;
  return true;
}

bool PlayTick(Player &p) {
  if (p.ended) return false;
  // A length scan skips what only shapes the sound: of the later ticks it
  // needs only the tempo slides.
  if (!p.timingOnly)
    for (size_t i = 0; i < p.used; i++) {
      Channel &c = p.channels[i];
      c.trigger = c.released = c.quickVolume = c.keepFilter = false;
      c.swap = nullptr;
      c.wake = false;
      c.movedTo = -1;
      // FT2 and ST3 hold a glissando's semitone on the ticks it does not slide.
      bool held = c.glissando && (p.module->tracker == FT2 || Rules(*p.module).st3Periods);
      c.outPeriod = held ? GlissandoPeriod(*p.module, c.period, c.finetune, c.rate) : c.period;
      c.outVolume = c.volume, c.outQuarters = 0;
      c.tremSwung = c.tremSwing, c.tremSwing = c.numberGlide = false;
      if (p.module->tracker != IT) c.panOffset = 0;  // IT keeps panbrello's swing
    }
  size_t channels = size_t(p.module->channels);
  // ProTracker's timer takes a new tempo at its next tick.
  int bpm = p.bpm;
  if (p.tick == 0 && !p.repeatingRow) {
    p.extraTicks = 0;
    StartRow(p);
  } else if (!p.timingOnly || p.tempoSlides) {
    // FT2: the repeats of a delayed row run only the later-tick effects.
    for (size_t i = 0; i < channels; i++) {
      Channel &c = p.channels[i];
      // IT: a delayed note plays again in each repeat of a pattern-delayed row.
      if (p.tick == 0 && p.module->tracker == IT && !p.timingOnly)
        if (int delay = NoteDelayOf(*p.module, c)) c.delayed = c.cell, c.delayTick = delay;
      TickEffects(p, c);
    }
  }
  // A background channel without a note has nothing to work out.
  if (!p.timingOnly)
    for (size_t i = 0; i < p.used; i++)
      if (i < channels || p.channels[i].sample) FinishTick(p, p.channels[i]);
  p.tickBpm = Rules(*p.module).tempoNextTick ? bpm : p.bpm;
  if (++p.tick >= p.speed + p.extraTicks) {
    p.tick = 0;
    if (!NextRow(p)) p.ended = true;
  }
  return true;
}
