// modrender: plays a module or sound file through the audio library's own
// loaders, sequencer, mixer and channel layer into a 16-bit stereo WAV, so
// what the program would play can be listened to, compared and timed. With
// --rate 0 a sound file's decoder writes straight to the WAV instead, so a
// decode can be compared with a reference decoder's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "channels.h"
#include "pcm16.h"
#include "read_all.h"
#include "sources.h"
#include "wav_file.h"

namespace {

constexpr double kMaxSeconds = 3600;  // a song that never ends still stops

struct Options {
  unsigned rate = 44100;  // 0: a sound file's own rate and channels, decoded once through
  double seconds = 0;     // 0 = once to the end
  bool nearest = false;
  unsigned playerFlags = 0;  // SONG_RAMPS, SONG_SURROUND: the program asks for both
  const char *input = nullptr, *output = nullptr;
};

int Usage() {
  fprintf(
      stderr,
      "usage: modrender [--rate HZ] [--seconds S] [--interp nearest|linear] [--ramp] [--surround]\n"
      "                 INPUT OUTPUT.wav\n"
      "  --rate 0    a sound file decoded once through at its own rate and channels\n"
      "  --ramp      ramp every volume and sample change, as the program's player does\n"
      "  --surround  play the surround effect, as the program's player does\n");
  return 2;
}

bool ParseOptions(int argc, char **argv, Options &o) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    const char *name = argv[i], *value = i + 1 < argc ? argv[i + 1] : "";
    if (!strcmp(name, "--ramp")) o.playerFlags |= SONG_RAMPS;
    else if (!strcmp(name, "--surround")) o.playerFlags |= SONG_SURROUND;
    else if (!strcmp(name, "--rate") && *value) o.rate = unsigned(atoi(argv[++i]));
    else if (!strcmp(name, "--seconds") && *value) o.seconds = atof(argv[++i]);
    else if (!strcmp(name, "--interp") && (!strcmp(value, "nearest") || !strcmp(value, "linear")))
      o.nearest = !strcmp(argv[++i], "nearest");
    else return false;
  }
  if (argc - i != 2 || (o.rate != 0 && o.rate < 1000) || o.rate > 384000 || o.seconds < 0 ||
      o.seconds > kMaxSeconds || (o.rate == 0 && o.seconds > 0))
    return false;
  o.input = argv[i];
  o.output = argv[i + 1];
  return true;
}

// The file as a channel source: a module first, else a sound file. With a
// fixed duration the source loops, so that duration is always filled.
bool OpenSource(const std::vector<uint8_t> &file, const Options &o, ChannelSource &source,
                double &rate, const char *&format, const char *&savedBy, int &channels) {
  bool loop = o.seconds > 0;
  unsigned songFlags = SONG_PRESCAN | o.playerFlags;
  if (loop) songFlags |= SONG_LOOP;
  if (o.nearest) songFlags |= SONG_NEAREST;
  if (Song *song = SongLoad(file.data(), file.size(), o.rate, songFlags)) {
    format = SongFormat(song);
    savedBy = SongSavedBy(song);
    channels = SongChannels(song);
    source = SongSource(song);
    rate = o.rate;
    return true;
  }
  if (Stream *stream = StreamLoad(file.data(), file.size(), loop ? unsigned(STREAM_LOOP) : 0u)) {
    format = StreamFormat(stream);
    savedBy = "";
    channels = StreamChannels(stream);
    rate = StreamRate(stream);
    source = StreamSource(stream);
    return true;
  }
  return false;
}

int CannotWrite(const char *path) {
  fprintf(stderr, "modrender: %s: cannot write the file\n", path);
  return 1;
}

// --rate 0: the decoder's frames as they come, in 16 bits.
int Decode(const std::vector<uint8_t> &file, const Options &o) {
  StreamDecoder d;
  if (!StreamOpenDecoder(file.data(), file.size(), d)) {
    fprintf(stderr, "modrender: %s: not a sound file that can be decoded\n", o.input);
    return 1;
  }
  WavFile wav;
  bool ok = WavCreate(wav, o.output, unsigned(lround(d.rate)), d.channels);
  const size_t kBlock = 4096;
  std::vector<float> block(kBlock * d.channels);
  std::vector<int16_t> samples(block.size());
  for (size_t n; ok && (n = d.decode(d.state, block.data(), kBlock)) > 0;) {
    for (size_t i = 0; i < n * d.channels; ++i) samples[i] = Pcm16(block[i]);
    ok = WavAppend(wav, samples.data(), n);
  }
  d.release(d.state);
  if (!wav.file) return CannotWrite(o.output);
  if (!WavClose(wav) || !ok) return CannotWrite(o.output);
  printf("%s, %u channels, %.0f Hz, %u frames\n", d.format, d.channels, d.rate, wav.frames);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return Usage();
  std::vector<uint8_t> file;
  if (!ReadAll(o.input, file)) {
    fprintf(stderr, "modrender: %s: cannot read the file\n", o.input);
    return 1;
  }
  if (o.rate == 0) return Decode(file, o);
  ChannelSource source;
  double rate;
  const char *format, *savedBy;
  int channels;
  if (!OpenSource(file, o, source, rate, format, savedBy, channels)) {
    fprintf(stderr, "modrender: %s: not a module or sound file that can be played\n", o.input);
    return 1;
  }
  ChannelsOpen(o.rate);
  uint32_t channel = ChannelCreate(source, rate);
  ChannelPlay(channel, false);

  WavFile wav;
  if (!WavCreate(wav, o.output, o.rate, 2)) return CannotWrite(o.output);
  const uint64_t limit = uint64_t((o.seconds > 0 ? o.seconds : kMaxSeconds) * o.rate);
  // Small blocks: the output ends at most this many frames after the source
  // does. They are written a batch at a time.
  const size_t kBlock = 64, kBatch = 64 * kBlock;
  std::vector<int16_t> batch(2 * kBatch);
  size_t held = 0;
  bool ok = true;
  while (ok && ChannelIsPlaying(channel) && ChannelsMixed() < limit) {
    size_t frames = size_t(std::min<uint64_t>(kBlock, limit - ChannelsMixed()));
    ChannelsMixPcm16(batch.data() + 2 * held, frames);
    ChannelsPlayed(ChannelsMixed());
    held += frames;
    if (held == kBatch) ok = WavAppend(wav, batch.data(), held), held = 0;
  }
  ok = WavAppend(wav, batch.data(), held) && ok;
  ok = WavClose(wav) && ok;
  ChannelsClose();
  if (!ok) return CannotWrite(o.output);
  printf("%s%s%s, %d channels, %.2f s\n", format, *savedBy ? " saved by " : "", savedBy, channels,
         double(wav.frames) / o.rate);
  return 0;
}
