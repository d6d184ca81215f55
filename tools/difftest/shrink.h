// Shrinks a module while a difference stays: drops orders, patterns,
// channels, rows, cells and their parts, instruments' settings and envelope
// points, keeping each step the judge still calls a difference.
#pragma once
#include <functional>
#include <string>

#include "modwrite.h"

// True when the module still shows the difference being shrunk.
using StillDiffers = std::function<bool(const MwModule &)>;

// The smallest module found within `budget` judgements; `judged` counts them.
MwModule Shrink(const MwModule &module, const std::string &format, const StillDiffers &differs,
                int budget, int *judged = nullptr);
