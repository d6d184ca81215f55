// A module as text, for the repro file a shrunken module comes with: its
// header values, instruments and the patterns its orders play, in the
// cell notation of modwrite's ParsePattern.
#pragma once
#include <string>

#include "modwrite.h"

std::string DumpModule(const MwModule &m, const std::string &format);
