#include "music_fixtures.h"

#include <windows.h>

#include <fstream>

#include "modwrite.h"
#include "paths.h"
#include "unix_command.h"

const char kTuneName[] = "mario airlines (keygen edit).xm";

namespace {

// One held note that ends with the song, so only looping keeps it going,
// and whose pitch shows any change of the playback rate.
std::vector<uint8_t> ToneModule() {
  MwModule m;
  m.name = "e2e tone";
  m.channels = 2;
  m.instruments = {LoopedInstrument(SineWave(16, 256), true)};
  m.patterns = {MakePattern(12, 2)};
  m.patterns[0].At(0, 0) = MwCell{61, 1, 0, 0, 0};  // C-5, instrument 1
  m.orders = {0};
  return WriteXm(m);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return static_cast<bool>(out);
}

}  // namespace

bool PlaceTune(const std::string& folder, Tune tune) {
  std::string path = folder + "\\" + kTuneName;
  DeleteFileA(path.c_str());
  switch (tune) {
    case Tune::None: return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    case Tune::ToneModule: return WriteBytes(path, ToneModule());
    case Tune::ToneWav:
    case Tune::ToneOgg: {
      // The tone made as a WAV, and for the OGG encoded from it in its place.
      std::string wav = UnixPath(path) + (tune == Tune::ToneOgg ? ".wav" : "");
      std::string command = "sox -n -r 44100 -c 2 -b 16 -t wav '" + wav + "' synth 4 sine " +
                            std::to_string(int(kWavToneHz)) + " vol 0.5";
      if (tune == Tune::ToneOgg)
        command += " && oggenc -Q -o '" + UnixPath(path) + "' '" + wav + "' && rm '" + wav + "'";
      return RunUnixCommand(command) == 0;
    }
    case Tune::NotASong: {
      std::string text = "not a song, just text that is long enough to look like a header\r\n";
      return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    case Tune::Shipped: return CopyFileA(WindowsPath(ShippedTune()).c_str(), path.c_str(), FALSE);
  }
  return false;
}
