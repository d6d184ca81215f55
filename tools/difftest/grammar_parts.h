// What the grammar's parts share.
#pragma once
#include <algorithm>
#include <string>

#include "grammar.h"

enum Format { XM, MOD, S3M, IT };

Format FormatOf(const std::string &format);

MwSample GenerateSample(Rng &r, Format f);
MwInstrument GenerateInstrument(Rng &r, Format f);

// What a cell's effect can refer to.
struct PatternContext {
  int rows = 64;   // rows the pattern plays
  int orders = 1;  // order list length
  int speed = 6;   // ticks a row at the start
};

// A random effect and parameter of the format, on cell `c` (XM numbering:
// S3M and IT letters as 9 + the letter's place).
void GenerateEffect(Rng &r, Format f, const PatternContext &p, MwCell &c);
// A random volume-column byte of the format; 0 for MOD, which has none.
uint8_t GenerateVolumeColumn(Rng &r, Format f);
// True for the effects that glide to the cell's note instead of playing it.
bool IsTonePortamento(Format f, const MwCell &c);
