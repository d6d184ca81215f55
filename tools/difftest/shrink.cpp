// See shrink.h. Coarse steps first (orders, channels, halves of patterns),
// so the fine ones (cells, their fields, envelope points) start small.
#include "shrink.h"

#include <algorithm>
#include <utility>

namespace {

bool Empty(const MwCell &c) {
  return !c.note && !c.instrument && !c.volume && !c.effect && !c.param;
}

// How much a module holds: what the passes take away.
size_t Weight(const MwModule &m) {
  size_t w = m.orders.size() + m.patterns.size() + size_t(m.channels);
  for (const MwPattern &p : m.patterns) {
    w += size_t(p.rows);
    for (const MwCell &c : p.cells) w += !!c.note + !!c.instrument + !!c.volume + !!c.effect;
  }
  for (const MwInstrument &ins : m.instruments) {
    w += ins.samples.size() + ins.volume.points.size() + ins.panning.points.size();
    w += ins.pitch.points.size();
  }
  return w;
}

struct Shrinker {
  MwModule best;
  bool fixedChannels;  // MOD: the signature fixes the count, so a channel is cleared instead
  bool fixedRows;      // MOD and S3M: 64 rows a pattern
  const StillDiffers &differs;
  int budget, judged = 0;

  // Keeps `candidate` when it still differs.
  bool Try(const MwModule &candidate) {
    if (judged >= budget) return false;
    judged++;
    if (!differs(candidate)) return false;
    best = candidate;
    return true;
  }
  bool Spent() const { return judged >= budget; }

  void Orders() {
    for (size_t i = best.orders.size(); i-- > 0 && best.orders.size() > 1 && !Spent();) {
      MwModule c = best;
      c.orders.erase(c.orders.begin() + long(i));
      Try(c);
    }
    // Patterns no order plays go, the others renumbered.
    std::vector<int> to(best.patterns.size(), -1);
    MwModule c = best;
    c.patterns.clear();
    for (uint8_t &o : c.orders) {
      if (o >= best.patterns.size()) continue;
      if (to[o] < 0) to[o] = int(c.patterns.size()), c.patterns.push_back(best.patterns[o]);
      o = uint8_t(to[o]);
    }
    if (c.patterns.size() < best.patterns.size()) Try(c);
  }

  void Channels() {
    for (int ch = best.channels; ch-- > 0 && !Spent();) {
      MwModule c = best;
      if (fixedChannels || c.channels == 1) {
        bool any = false;
        for (MwPattern &p : c.patterns)
          for (int row = 0; row < p.rows; row++)
            any = any || !Empty(p.At(row, ch)), p.At(row, ch) = MwCell{};
        if (!any) continue;
      } else {
        for (MwPattern &p : c.patterns) {
          MwPattern q = MakePattern(p.rows, p.channels - 1);
          for (int row = 0; row < p.rows; row++)
            for (int k = 0, to = 0; k < p.channels; k++)
              if (k != ch) q.At(row, to++) = p.At(row, k);
          p = q;
        }
        c.channels--;
        for (std::vector<int> *v : {&c.channelVolume, &c.channelPanning})
          if (size_t(ch) < v->size()) v->erase(v->begin() + ch);
      }
      Try(c);
    }
  }

  // Clears blocks of rows, halves first; XM and IT patterns also lose rows at the end.
  void Rows() {
    for (size_t pi = 0; pi < best.patterns.size() && !Spent(); pi++) {
      if (!fixedRows)
        for (int keep = best.patterns[pi].rows / 2; keep >= 1 && !Spent(); keep /= 2) {
          MwModule c = best;
          MwPattern &p = c.patterns[pi];
          p.rows = keep;
          p.cells.resize(size_t(keep) * p.channels);
          if (!Try(c)) break;
        }
      for (int block = best.patterns[pi].rows / 2; block >= 1 && !Spent(); block /= 2)
        for (int from = 0; from < best.patterns[pi].rows && !Spent(); from += block) {
          MwModule c = best;
          MwPattern &p = c.patterns[pi];
          bool any = false;
          for (int row = from; row < std::min(p.rows, from + block); row++)
            for (int ch = 0; ch < p.channels; ch++) {
              any = any || !Empty(p.At(row, ch));
              p.At(row, ch) = MwCell{};
            }
          if (any) Try(c);
        }
    }
  }

  void Cells() {
    for (size_t pi = 0; pi < best.patterns.size(); pi++)
      for (size_t i = 0; i < best.patterns[pi].cells.size() && !Spent(); i++) {
        const MwCell cell = best.patterns[pi].cells[i];
        MwModule c = best;
        MwCell &to = c.patterns[pi].cells[i];
        if (cell.effect || cell.param) {
          to.effect = to.param = 0;
          if (Try(c)) continue;
          to = cell;
        }
        if (cell.volume) {
          to.volume = 0;
          if (Try(c)) continue;
          to = cell;
        }
        if (cell.instrument && cell.note) {
          to.instrument = 0;
          if (Try(c)) continue;
          to = cell;
        }
        if (cell.note && (cell.instrument || cell.effect || cell.volume)) {
          to.note = 0;
          Try(c);
        }
      }
  }

  // Each instrument's settings back to plain ones, one at a time.
  void Instruments() {
    for (size_t i = 0; i < best.instruments.size() && !Spent(); i++) {
      std::vector<std::function<bool(MwInstrument &)>> steps = {
          [](MwInstrument &n) { return std::exchange(n.volume.on, false); },
          [](MwInstrument &n) { return std::exchange(n.panning.on, false); },
          [](MwInstrument &n) { return std::exchange(n.pitch.on, false); },
          [](MwInstrument &n) { return std::exchange(n.fadeout, 0) != 0; },
          [](MwInstrument &n) { return std::exchange(n.vibDepth, 0) != 0; },
          [](MwInstrument &n) { return std::exchange(n.newNoteAction, 0) != 0; },
          [](MwInstrument &n) { return std::exchange(n.duplicateCheck, 0) != 0; },
          [](MwInstrument &n) { return std::exchange(n.filterCutoff, -1) != -1; },
          [](MwInstrument &n) { return std::exchange(n.pitchPanSeparation, 0) != 0; },
          [](MwInstrument &n) { return std::exchange(n.defaultPanning, -1) != -1; },
          [](MwInstrument &n) { return std::exchange(n.globalVolume, 128) != 128; },
          [](MwInstrument &n) {
            bool any = !n.noteMap.empty();
            n.noteMap.clear();
            return any;
          },
          [](MwInstrument &n) {
            bool any = n.samples.size() > 1;
            if (any) n.samples.resize(1), std::fill(n.keymap, n.keymap + 96, 0);
            return any;
          },
      };
      for (auto &step : steps) {
        MwModule c = best;
        if (step(c.instruments[i])) Try(c);
      }
      for (size_t s = 0; s < best.instruments[i].samples.size() && !Spent(); s++) {
        MwModule c = best;
        MwSample &sample = c.instruments[i].samples[s];
        if (std::exchange(sample.sustainLength, 0)) Try(c);
        c = best;
        if (std::exchange(c.instruments[i].samples[s].right, {}).size()) Try(c);
      }
      for (MwEnvelope MwInstrument::*e :
           {&MwInstrument::volume, &MwInstrument::panning, &MwInstrument::pitch})
        for (size_t point = (best.instruments[i].*e).points.size(); point-- > 1 && !Spent();) {
          MwModule c = best;
          MwEnvelope &env = c.instruments[i].*e;
          env.points.erase(env.points.begin() + long(point));
          int last = int(env.points.size()) - 1;
          for (int *mark : {&env.sustain, &env.sustainEnd, &env.loopStart, &env.loopEnd})
            if (*mark > last) *mark = last;
          Try(c);
        }
    }
  }
};

}  // namespace

MwModule Shrink(const MwModule &module, const std::string &format, const StillDiffers &differs,
                int budget, int *judged) {
  Shrinker s{module, format == "mod", format == "mod" || format == "s3m", differs, budget};
  // Passes until one takes nothing away.
  for (size_t before = Weight(s.best) + 1; Weight(s.best) < before && !s.Spent();) {
    before = Weight(s.best);
    s.Orders();
    s.Channels();
    s.Rows();
    s.Cells();
    s.Instruments();
  }
  if (judged) *judged = s.judged;
  return s.best;
}
