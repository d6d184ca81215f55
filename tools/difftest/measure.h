// The comparison of two renders: what is heard, not the samples. Level
// envelopes of each side in short windows (timing, volume rules, panning)
// and short-time spectra (pitch), after the overall level difference is
// taken out and judged on its own. Interpolation and ramping differ between
// players in ways these do not see; a wrong rule changes them.
#pragma once
#include <string>
#include <vector>

// Interleaved stereo frames at 44100 Hz, nominal range -1..1.
struct Audio {
  std::vector<float> samples;
  size_t Frames() const { return samples.size() / 2; }
};

struct Verdict {
  bool differ = false;
  double levelDb = 0;     // the reference's level over ours, whole render (dB)
  double envelope = 0;    // worst 100 ms stretch: envelope difference energy / energy, 0..1
  double spectrum = 0;    // worst stretch of spectra: 1 - their correlation, 0..1
  double decibels = 0;    // worst 100 ms stretch: mean level difference of its windows (dB)
  double envelopeAt = 0;  // seconds: where the worst envelope stretch starts
  double spectrumAt = 0;  // seconds: where the worst spectral stretch starts
  double oursEnd = 0, referenceEnd = 0;  // seconds: where each last sounds
  std::string what;  // what differs: "level", "envelope", "pitch", "length", comma-separated
};

// The limits a verdict is judged by; the defaults are calibrated
// (difftest --calibrate, the README says how).
struct Limits {
  double levelDb = 1.5;         // overall level difference
  double envelope = 0.05;       // worst stretch of the level envelopes
  double decibels = 1.5;        // worst stretch: mean level difference of its windows
  double spectrum = 0.10;       // worst stretch of the spectra
  double lengthSeconds = 0.25;  // difference of where the two last sound
};

Verdict Compare(const Audio &ours, const Audio &reference, const Limits &limits = Limits());

// One line of the figures: "level +0.3 dB, envelope 0.012 at 1.20 s, ...".
std::string Describe(const Verdict &v);
