// The grammar's effects and volume columns: every command of each format,
// its parameter 0 (the effect's memory), small, large or out of range.
#include "grammar_parts.h"

namespace {

constexpr int Letter(char l) { return 9 + (l - 'A' + 1); }  // S3M/IT letter as a cell effect

// A parameter of any shape: memory, one nibble, both, fine forms, or any byte.
int AnyParam(Rng &r) {
  switch (r.Below(8)) {
    case 0:
    case 1: return 0;
    case 2: return r.Range(1, 15);
    case 3: return r.Range(1, 15) << 4;
    case 4: return 0xF0 | r.Range(1, 15);
    case 5: return r.Range(1, 14) << 4 | 15;
    default: return r.Below(256);
  }
}

// A slide's parameter: mostly a small step, sometimes memory or large.
int SlideParam(Rng &r) {
  int c = r.Below(10);
  return c < 2 ? 0 : c < 7 ? r.Range(1, 8) : AnyParam(r);
}

// A row number as MOD, XM and S3M breaks write it (decimal digits).
int Decimal(int row) { return (row / 10) << 4 | row % 10; }

int BreakRow(Rng &r, const PatternContext &p, bool decimal) {
  int row = r.Chance(60) ? 0 : r.Chance(80) ? r.Below(std::max(1, p.rows)) : r.Range(p.rows, 99);
  return decimal ? Decimal(row) : row;
}

int JumpOrder(Rng &r, const PatternContext &p) {
  return r.Chance(85) ? r.Below(p.orders) : r.Range(p.orders, 255);
}

// MOD and XM effects 0..F, E subcommands, and XM's letters.
void ProTrackerFamily(Rng &r, Format f, const PatternContext &p, MwCell &c) {
  static const int kXmLetters[] = {16, 17, 20, 21, 25, 27, 29, 33};  // G H K L P R T X
  int effect = f == XM && r.Chance(25) ? kXmLetters[r.Below(8)] : r.Below(16);
  c.effect = uint8_t(effect);
  switch (effect) {
    case 0: c.param = uint8_t(r.Chance(15) ? 0 : r.Range(1, 255)); break;  // 000 is no effect
    case 1:
    case 2: c.param = uint8_t(r.Chance(70) ? SlideParam(r) : AnyParam(r)); break;
    case 8: c.param = uint8_t(r.Below(256)); break;
    case 9: c.param = uint8_t(r.Chance(20) ? 0 : r.Below(256)); break;
    case 11: c.param = uint8_t(JumpOrder(r, p)); break;
    case 12: c.param = uint8_t(r.Chance(85) ? r.Range(0, 64) : r.Range(65, 255)); break;
    case 13: c.param = uint8_t(BreakRow(r, p, true)); break;
    case 14: {
      int sub = r.Below(16), x = r.Chance(20) ? 0 : r.Range(1, 15);
      if (sub == 6) x = r.Chance(40) ? 0 : r.Range(1, 3);  // loops of a few passes
      if (sub == 14) x = r.Range(0, 4);                    // pattern delays that stay short
      c.param = uint8_t(sub << 4 | x);
      break;
    }
    case 15: {
      // Speed below 32, tempo from 32; 0 stops MOD and does nothing in XM.
      int k = r.Below(10);
      c.param = uint8_t(k < 5 ? r.Range(1, 12) : k < 8 ? r.Range(32, 255) : k < 9 ? 0 : 31);
      break;
    }
    case 16: c.param = uint8_t(r.Chance(85) ? r.Range(16, 64) : r.Below(256)); break;  // Gxx
    case 20: c.param = uint8_t(r.Range(0, std::max(1, p.speed + 1))); break;           // Kxx tick
    case 21: c.param = uint8_t(r.Below(80)); break;                                    // Lxx
    case 33: c.param = uint8_t((r.Range(1, 2) << 4) | r.Below(16)); break;             // X1x X2x
    default: c.param = uint8_t(r.Chance(60) ? SlideParam(r) : AnyParam(r)); break;
  }
}

// S3M and IT: the letters each knows.
void ScreamFamily(Rng &r, Format f, const PatternContext &p, MwCell &c) {
  const char *letters = f == S3M ? "ABCDEFGHIJKLOQRSTUVX" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (f == S3M && r.Chance(3)) letters = "MNPWYZ";  // IT's own letters, which ST3 ignores
  int n = int(std::char_traits<char>::length(letters));
  char l = letters[r.Below(n)];
  c.effect = uint8_t(Letter(l));
  switch (l) {
    case 'A':
      c.param = uint8_t(r.Chance(10) ? 0 : r.Chance(85) ? r.Range(1, 12) : r.Below(256));
      break;
    case 'B': c.param = uint8_t(JumpOrder(r, p)); break;
    case 'C': c.param = uint8_t(BreakRow(r, p, f == S3M)); break;
    case 'M': c.param = uint8_t(r.Chance(85) ? r.Range(0, 64) : r.Below(256)); break;
    case 'O': c.param = uint8_t(r.Chance(20) ? 0 : r.Below(256)); break;
    case 'S': {
      int sub = r.Below(16), x = r.Chance(20) ? 0 : r.Range(1, 15);
      if (sub == 11) x = r.Chance(40) ? 0 : r.Range(1, 3);
      if (sub == 14) x = r.Range(0, 4);
      if (sub == 6) x = r.Range(0, 8);
      c.param = uint8_t(sub << 4 | x);
      break;
    }
    case 'T': {
      int k = r.Below(10);
      c.param = uint8_t(k < 6 ? r.Range(32, 255) : k < 8 ? r.Below(32) : k < 9 ? 255 : 32);
      break;
    }
    case 'V':
      c.param = uint8_t(r.Chance(85) ? r.Range(16, f == IT ? 128 : 64) : r.Below(256));
      break;
    case 'X':
      c.param = uint8_t(f == S3M && r.Chance(20) ? (r.Chance(50) ? 0xA4 : r.Range(0x81, 0xFF))
                                                 : r.Below(f == S3M ? 0x81 : 256));
      break;
    case 'Z': c.param = uint8_t(r.Below(256)); break;
    case 'J': c.param = uint8_t(r.Chance(20) ? 0 : r.Range(1, 255)); break;
    default: c.param = uint8_t(r.Chance(60) ? SlideParam(r) : AnyParam(r)); break;
  }
}

}  // namespace

void GenerateEffect(Rng &r, Format f, const PatternContext &p, MwCell &c) {
  if (f == MOD || f == XM) ProTrackerFamily(r, f, p, c);
  else ScreamFamily(r, f, p, c);
  // The reference renders MODs widened to the Amiga's hard panning (--stereo
  // 200), which widens a panning that 8xx or E8x sets as well, past full
  // scale: those cannot be compared, and ProTracker has no panning anyway.
  if (f == MOD && (c.effect == 8 || (c.effect == 14 && c.param >> 4 == 8))) c.effect = c.param = 0;
}

uint8_t GenerateVolumeColumn(Rng &r, Format f) {
  if (f == MOD) return 0;
  if (f == S3M || r.Chance(45)) return uint8_t(0x10 + (r.Chance(90) ? r.Range(0, 64) : 64));
  if (f == XM && r.Chance(5)) return uint8_t(r.Range(0x51, 0x5F));  // not a command: ignored
  int kind = f == XM ? r.Range(6, 15) : r.Range(6, 15);
  if (f == IT && kind == 10) kind = 11;  // IT has no vibrato speed in the column
  int x = r.Chance(20) ? 0 : r.Range(1, 15);
  return uint8_t(kind << 4 | x);
}

bool IsTonePortamento(Format f, const MwCell &c) {
  if (f == MOD || f == XM) return c.effect == 3 || c.effect == 5 || (f == XM && c.volume >= 0xF0);
  return c.effect == Letter('G') || c.effect == Letter('L') || (f == IT && c.volume >= 0xF0);
}
