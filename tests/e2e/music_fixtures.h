// What the music tests put under the tune's name in a program's folder,
// written at test time: a short steady tone as a module, a WAV or an OGG
// Vorbis file, or a file that is none of them; or the tune the program ships
// with.
#pragma once
#include <string>

extern const char kTuneName[];  // the name the program loads

constexpr double kModuleToneHz = 16726.0 / 16;             // C-5 over a 16-frame sine cycle
constexpr double kModuleSongSeconds = 12 * 6 * 2.5 / 125;  // 12 rows at speed 6, 125 BPM
constexpr double kWavToneHz = 660;

enum class Tune { None, ToneModule, ToneWav, ToneOgg, NotASong, Shipped };

// Places the tune in the folder (a Windows path), or removes any there for
// Tune::None; false when it could not be written.
bool PlaceTune(const std::string& folder, Tune tune);
