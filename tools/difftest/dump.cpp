// See dump.h.
#include "dump.h"

#include <cstdio>

namespace {

// Turns a module into readable text, built up in one string. DumpModule writes the header values
// and orders, then each instrument with its samples and envelopes, then every stored pattern row
// by row, whether or not an order plays it. Formatted pieces go through small fixed buffers that
// are appended at once and reused, so each must be added to the string before the next is
// formatted. The format name decides only how effects are lettered and is printed in the first
// line; the other values appear as the module holds them.
std::string Note(int n) {
  static const char *kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                 "F#", "G-", "G#", "A-", "A#", "B-"};
  if (!n) return "---";
  if (n == 97) return "===";
  if (n == 98) return "^^^";
  if (n == 99) return "~~~";
  // Notes count from 1, so 1 is C-0, 49 is C-4 and 96 is B-7. The releases must be caught above,
  // or 97 would print as C-8. Without the std::string, adding the character would move the pointer
  // instead of appending.
  return std::string(kNames[(n - 1) % 12]) + char('0' + (n - 1) / 12);
}

// The effect as its letter: XM numbering, which S3M and IT take as their letters.
char EffectChar(int effect, const std::string &format) {
  // Effect 10 is A and 28 is S; numbers below 10 have no letter here and show as '?'. In the other
  // formats 14 gives 'E' and 9 gives '9'.
  if (format == "s3m" || format == "it") return effect >= 10 ? char('A' + effect - 10) : '?';
  return effect < 10 ? char('0' + effect) : char('A' + effect - 10);
}

// An envelope that is switched off but has points is still printed, marked as off; one without
// points leaves no line.
void Envelope(std::string &out, const char *name, const MwEnvelope &e) {
  if (e.points.empty()) return;
  char text[64];
  snprintf(text, sizeof text, "    %s envelope%s:", name, e.on ? "" : " (off)");
  out += text;
  for (const MwEnvelope::Point &p : e.points)
    out += " " + std::to_string(p.tick) + "/" + std::to_string(p.value);
  snprintf(text, sizeof text, "; sustain %d..%d, loop %d..%d%s\n", e.sustain, e.sustainEnd,
           e.loopStart, e.loopEnd, e.carry ? ", carry" : "");
  out += text;
}

}  // namespace

std::string DumpModule(const MwModule &m, const std::string &format) {
  std::string out;
  char text[256];
  snprintf(text, sizeof text,
           "%s, %d channels, speed %d, tempo %d, %s, global volume %d, mixing %d%s\n",
           format.c_str(), m.channels, m.speed, m.bpm, m.linear ? "linear" : "Amiga",
           m.globalVolume, m.masterVolume, m.instrumentMode ? "" : ", IT sample mode");
  out += text;
  out += "orders:";
  for (uint8_t o : m.orders) out += " " + std::to_string(o);
  out += "\n";
  for (size_t i = 0; i < m.instruments.size(); i++) {
    const MwInstrument &ins = m.instruments[i];
    // Numbered from 1 in hex to match the instrument column of the cells: the tenth is 0A in both
    // places.
    snprintf(text, sizeof text,
             "instrument %02zX: fadeout %d, NNA %d, DCT %d/%d, global %d, pan %d, cutoff %d/%d, "
             "vibrato %d/%d/%d/%d%s\n",
             i + 1, ins.fadeout, ins.newNoteAction, ins.duplicateCheck, ins.duplicateAction,
             ins.globalVolume, ins.defaultPanning, ins.filterCutoff, ins.filterResonance,
             ins.vibType, ins.vibSweep, ins.vibDepth, ins.vibRate,
             ins.noteMap.empty() ? "" : ", note map");
    out += text;
    for (const MwSample &s : ins.samples) {
      // Loops are start+length, not start and end: "loop 100+50" covers frames 100 to 149.
      snprintf(text, sizeof text,
               "    sample: %zu frames%s%s, loop %u+%u%s, sustain %u+%u, volume %d, global %d, "
               "finetune %d, relative %d, rate %u, pan %d\n",
               s.data.size(), s.sixteenBit ? " 16-bit" : "", s.right.empty() ? "" : " stereo",
               s.loopStart, s.loopLength, s.pingPong ? " ping-pong" : "", s.sustainStart,
               s.sustainLength, s.volume, s.globalVolume, s.finetune, s.relativeNote, s.rate,
               s.panning);
      out += text;
    }
    Envelope(out, "volume", ins.volume);
    Envelope(out, "panning", ins.panning);
    Envelope(out, ins.filterEnvelope ? "filter" : "pitch", ins.pitch);
  }
  for (size_t pi = 0; pi < m.patterns.size(); pi++) {
    const MwPattern &p = m.patterns[pi];
    snprintf(text, sizeof text, "pattern %zu, %d rows:\n", pi, p.rows);
    out += text;
    for (int row = 0; row < p.rows; row++) {
      snprintf(text, sizeof text, "%3d ", row);
      out += text;
      for (int ch = 0; ch < p.channels; ch++) {
        // Cells lie row by row. In an XM module, note 49 with instrument 1, no volume and effect
        // 14 with parameter 0xD1 prints as "C-4 01 .. ED1".
        const MwCell &c = p.cells[size_t(row) * p.channels + ch];
        char cell[32];
        snprintf(cell, sizeof cell, "%s%s", ch ? "|" : "", Note(c.note).c_str());
        out += cell;
        if (c.instrument) snprintf(cell, sizeof cell, " %02X", c.instrument);
        else snprintf(cell, sizeof cell, " ..");
        out += cell;
        if (c.volume) snprintf(cell, sizeof cell, " %02X", c.volume);
        else snprintf(cell, sizeof cell, " ..");
        out += cell;
        // The parameter is tested too, because effect 0 with a parameter is an arpeggio in MOD and
        // XM: 0 with 0x37 prints as 037, not as an empty column.
        if (c.effect || c.param)
          snprintf(cell, sizeof cell, " %c%02X", EffectChar(c.effect, format), c.param);
        else snprintf(cell, sizeof cell, " ...");
        out += cell;
      }
      out += "\n";
    }
  }
  return out;
}
