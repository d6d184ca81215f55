// wavdiff: how far one 16-bit WAV is from another, block by block so that
// long decodes need little memory.
//
//   wavdiff OURS.wav REFERENCE.wav
//   prints: ours_frames=N reference_frames=N channels=C rate=R snr_db=S largest=L
//   (snr_db=inf when they are equal over the frames both have)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/capture/wav_reader.h"

int main(int argc, char **argv) {
  WavReader ours, theirs;
  if (argc != 3 || !OpenWav(argv[1], ours) || !OpenWav(argv[2], theirs)) {
    fprintf(stderr, "usage: wavdiff OURS.wav REFERENCE.wav (16-bit PCM WAVs)\n");
    return 2;
  }
  if (ours.channels != theirs.channels || ours.rate != theirs.rate) {
    printf("ours_frames=%zu reference_frames=%zu channels=%u/%u rate=%u/%u\n", ours.frames,
           theirs.frames, ours.channels, theirs.channels, ours.rate, theirs.rate);
    return 0;
  }
  std::vector<int16_t> a, b;
  double signal = 0, noise = 0;
  int largest = 0;
  for (size_t left = std::min(ours.frames, theirs.frames); left > 0;) {
    size_t n = ReadFrames(ours, a, std::min<size_t>(left, 65536));
    if (ReadFrames(theirs, b, n) != n || n == 0) break;
    for (size_t i = 0; i < a.size(); ++i) {
      int d = a[i] - b[i];
      largest = std::max(largest, std::abs(d));
      signal += double(b[i]) * b[i];
      noise += double(d) * d;
    }
    left -= n;
  }
  printf("ours_frames=%zu reference_frames=%zu channels=%u rate=%u snr_db=%.1f largest=%d\n",
         ours.frames, theirs.frames, ours.channels, ours.rate,
         noise > 0 ? 10 * log10(signal / noise) : INFINITY, largest);
  return 0;
}
