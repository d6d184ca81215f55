// Sound files made at test time by Debian's encoders (sox, oggenc,
// vorbiscomment, lame, twolame), and their decodes by the reference decoders
// (oggdec, mpg123), in a folder under the build folder that the tests run in.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audiolib/stream.h"
#include "sound_files.h"
#include "tests/capture/wav_reader.h"
#include "tools/modrender/pcm16.h"
#include "tools/read_all.h"

inline bool RunQuietly(const std::string &command) {
  return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A folder of the test process's own, since the test runner runs the cases
// side by side and they make files of the same names; gone when it ends.
struct FixtureFolder {
  std::string path = "stream-fixtures/" + std::to_string(getpid());
  FixtureFolder() {
    mkdir("stream-fixtures", 0755);
    mkdir(path.c_str(), 0755);
  }
  ~FixtureFolder() { RunQuietly("rm -rf '" + path + "'"); }
};

inline std::string FixturePath(const std::string &name) {
  static const FixtureFolder folder;
  return folder.path + "/" + name;
}

inline Bytes FileBytes(const std::string &path) {
  Bytes b;
  ReadAll(path.c_str(), b);
  return b;
}

inline void WriteBytes(const std::string &path, const Bytes &b) {
  if (FILE *f = fopen(path.c_str(), "wb")) {
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
  }
}

// `seconds` of a sweep a channel (each its own), 16-bit, as a WAV made by sox.
inline std::string SweepWav(const std::string &name, unsigned rate, unsigned channels,
                            double seconds) {
  std::string path = FixturePath(name + ".wav"), sweeps;
  for (unsigned c = 0; c < channels; ++c) sweeps += c & 1 ? " sine 4000-150" : " sine 100-3000";
  char command[512];
  snprintf(command, sizeof command, "sox -n -r %u -c %u -b 16 '%s' synth %g%s vol 0.7", rate,
           channels, path.c_str(), seconds, sweeps.c_str());
  return RunQuietly(command) ? path : "";
}

// The sweep encoded by oggenc with `options`; the file's bytes, empty on failure.
inline Bytes SweepOgg(const std::string &name, unsigned rate, unsigned channels, double seconds,
                      const std::string &options = "-q 4") {
  std::string wav = SweepWav(name, rate, channels, seconds), ogg = FixturePath(name + ".ogg");
  if (wav.empty() || !RunQuietly("oggenc -Q " + options + " -o '" + ogg + "' '" + wav + "'"))
    return {};
  return FileBytes(ogg);
}

// The sweep encoded by `encoder` (lame or twolame with its options), which
// takes its input and output in that order; the file's bytes, empty on failure.
inline Bytes SweepMp3(const std::string &name, unsigned rate, unsigned channels, double seconds,
                      const std::string &encoder) {
  std::string wav = SweepWav(name, rate, channels, seconds), mp3 = FixturePath(name + ".mp3");
  if (wav.empty() || !RunQuietly(encoder + " '" + wav + "' '" + mp3 + "'")) return {};
  return FileBytes(mp3);
}

struct PcmFrames {
  std::vector<int16_t> samples;  // interleaved
  unsigned channels = 0, rate = 0;
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

inline bool ReadWav16(const std::string &path, PcmFrames &pcm) {
  WavReader wav;
  if (!OpenWav(path, wav)) return false;
  pcm.channels = wav.channels;
  pcm.rate = wav.rate;
  ReadFrames(wav, pcm.samples, wav.frames);
  return true;
}

// `decoder` ("oggdec -Q -o", "mpg123 -q -w": a command line that ends with
// the option naming its output) writing `file` to a 16-bit WAV.
inline bool ReferenceDecode(const Bytes &file, const std::string &name, const std::string &decoder,
                            PcmFrames &pcm) {
  std::string in = FixturePath(name + ".in"), out = FixturePath(name + ".ref.wav");
  WriteBytes(in, file);
  RunQuietly(decoder + " '" + out + "' '" + in + "'");  // a file cut short may end in an error
  return ReadWav16(out, pcm);
}

// All of a decoder's frames, rounded to 16 bits as modrender --rate 0 writes them.
inline PcmFrames DecodeAll(StreamDecoder &d) {
  PcmFrames pcm;
  pcm.channels = d.channels;
  pcm.rate = unsigned(d.rate);
  std::vector<float> block(4096 * d.channels);
  for (size_t n; (n = d.decode(d.state, block.data(), 4096)) > 0;)
    for (size_t i = 0; i < n * d.channels; ++i) pcm.samples.push_back(Pcm16(block[i]));
  return pcm;
}

// How far a decode is from the reference: the largest difference in 16-bit
// steps and the signal-to-noise ratio in dB (infinite when they are equal).
struct Difference {
  int largest = 0;
  double snr = INFINITY;
};

inline Difference Compare(const PcmFrames &ours, const PcmFrames &reference) {
  Difference d;
  double signal = 0, noise = 0;
  for (size_t i = 0; i < ours.samples.size() && i < reference.samples.size(); ++i) {
    int e = ours.samples[i] - reference.samples[i];
    d.largest = std::max(d.largest, std::abs(e));
    signal += double(reference.samples[i]) * reference.samples[i];
    noise += double(e) * e;
  }
  if (noise > 0) d.snr = 10 * log10(signal / noise);
  return d;
}

// Opens `file` with `open`, decodes it whole and frees the decoder; false
// when refused. `length`: the length the decoder knew at open.
inline bool DecodeFileWith(OpenDecoder open, const Bytes &file, PcmFrames &pcm,
                           uint64_t *length = nullptr) {
  StreamDecoder d;
  if (!open(file.data(), file.size(), d)) return false;
  if (length) *length = d.frames;
  pcm = DecodeAll(d);
  d.release(d.state);
  return true;
}

// Ours against the reference decoder's (see ReferenceDecode): channels, rate
// and length exact, values within a step (or 60 dB above the difference).
inline void ExpectLikeReference(OpenDecoder open, const std::string &decoder, const Bytes &file,
                                const std::string &name) {
  PcmFrames ours, theirs;
  uint64_t length = 0;
  ASSERT_TRUE(DecodeFileWith(open, file, ours, &length)) << "refused";
  ASSERT_TRUE(ReferenceDecode(file, name, decoder, theirs)) << decoder << " gave no WAV";
  EXPECT_EQ(ours.channels, theirs.channels);
  EXPECT_EQ(ours.rate, theirs.rate);
  EXPECT_EQ(ours.Frames(), theirs.Frames());
  EXPECT_EQ(length, ours.Frames()) << "the length known at open is not what plays";
  Difference diff = Compare(ours, theirs);
  EXPECT_TRUE(diff.largest <= 1 || diff.snr >= 60)
      << "largest difference " << diff.largest << ", SNR " << diff.snr << " dB";
}
