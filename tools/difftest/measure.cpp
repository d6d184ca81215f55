// See measure.h. The windows: 10 ms level windows every 5 ms, judged over
// stretches of 100 ms, so one click or ramp weighs little and a note a tick
// (20 ms at 125 BPM) early or late weighs much; spectra of 4096 frames
// every 1024, judged over pairs, fine enough to part notes a semitone apart.
#include "measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace {

constexpr size_t kWindow = 441, kHop = 220;  // level windows, frames
constexpr size_t kStretch = 20;              // hops in a judged stretch (about 100 ms)
constexpr size_t kFft = 4096, kFftHop = 1024;
constexpr size_t kLowestBin = 4;      // 43 Hz
constexpr size_t kSpectraJudged = 3;  // spectra in a judged stretch (about 140 ms)
constexpr double kRate = 44100;
constexpr double kFloorDb = -40;  // below the loudest by this much counts as silence

double Sample(const Audio &a, size_t frame, int side) {
  return frame < a.Frames() ? a.samples[2 * frame + size_t(side)] : 0.0;
}

// Mean square per window of one side. A fall is held back to 3 dB a hop
// (40 dB in about 70 ms), so a sound that stops dead and one that a player
// ramps down at the end of its sample or note look alike, while every rise
// (a note's start) keeps its time.
std::vector<double> Envelope(const Audio &a, int side, size_t windows) {
  const double kFall = 0.5;  // -3 dB of mean square a hop
  std::vector<double> e(windows);
  for (size_t w = 0; w < windows; w++) {
    double sum = 0;
    for (size_t i = 0; i < kWindow; i++) {
      double v = Sample(a, w * kHop + i, side);
      sum += v * v;
    }
    e[w] = std::max(sum / kWindow, w ? e[w - 1] * kFall : 0.0);
  }
  return e;
}

void Fft(std::vector<std::complex<double>> &x) {
  size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w(std::cos(-2 * M_PI / double(len)), std::sin(-2 * M_PI / double(len)));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1);
      for (size_t k = 0; k < len / 2; k++, wk *= w) {
        std::complex<double> u = x[i + k], v = x[i + k + len / 2] * wk;
        x[i + k] = u + v, x[i + k + len / 2] = u - v;
      }
    }
  }
}

// The power spectrum of both sides' mix, Hann-windowed, from 43 Hz to 11
// kHz. Below that is no pitch but the slow fall a player may add where a
// sample stops on a value far from zero, to spare the click.
std::vector<double> Spectrum(const Audio &a, size_t from) {
  std::vector<std::complex<double>> x(kFft);
  for (size_t i = 0; i < kFft; i++) {
    double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kFft);
    x[i] = hann * (Sample(a, from + i, 0) + Sample(a, from + i, 1));
  }
  Fft(x);
  std::vector<double> p(kFft / 4 - kLowestBin);
  for (size_t k = 0; k < p.size(); k++) p[k] = std::norm(x[k + kLowestBin]);
  return p;
}

// Where the render last sounds above `floor` (mean square per window).
double End(const std::vector<double> &l, const std::vector<double> &r, double floor) {
  for (size_t w = l.size(); w-- > 0;)
    if (l[w] > floor || r[w] > floor) return double(w * kHop + kWindow) / kRate;
  return 0;
}

}  // namespace

Verdict Compare(const Audio &ours, const Audio &reference, const Limits &limits) {
  Verdict v;
  size_t frames = std::max(ours.Frames(), reference.Frames());
  size_t windows = frames > kWindow ? (frames - kWindow) / kHop + 1 : 1;
  std::vector<double> o[2] = {Envelope(ours, 0, windows), Envelope(ours, 1, windows)};
  std::vector<double> f[2] = {Envelope(reference, 0, windows), Envelope(reference, 1, windows)};
  double oursEnergy = 0, refEnergy = 0, loudest = 0;
  for (int s = 0; s < 2; s++)
    for (size_t w = 0; w < windows; w++) {
      oursEnergy += o[s][w], refEnergy += f[s][w];
      loudest = std::max(loudest, std::max(o[s][w], f[s][w]));
    }
  if (loudest <= 1e-12) return v;  // both silent: they agree
  double floor = loudest * std::pow(10, kFloorDb / 10);
  if (oursEnergy <= 1e-12 || refEnergy <= 1e-12) {
    v.levelDb = oursEnergy <= 1e-12 ? 99 : -99;  // one of them silent
  } else {
    v.levelDb = 10 * std::log10(refEnergy / oursEnergy);
  }
  // Our envelope brought to the reference's level, so a level difference is
  // judged once and does not make every stretch differ.
  double gain = std::fabs(v.levelDb) < 99 ? std::sqrt(refEnergy / oursEnergy) : 1;
  for (size_t start = 0; start < windows; start += kStretch / 2) {
    double difference = 0, energy = 0, decibels = 0;
    int loud = 0;
    for (size_t w = start; w < std::min(windows, start + kStretch); w++)
      for (int s = 0; s < 2; s++) {
        double a = std::sqrt(o[s][w]) * gain, b = std::sqrt(f[s][w]);
        difference += (a - b) * (a - b);
        // The floor keeps near-silent stretches from weighing.
        energy += a * a + b * b + floor;
        if (std::max(a * a, b * b) > 10 * floor)
          decibels += std::fabs(10 * std::log10((a * a + floor) / (b * b + floor))), loud++;
      }
    double share = difference / energy;
    if (share > v.envelope) v.envelope = share, v.envelopeAt = double(start * kHop) / kRate;
    if (loud >= int(kStretch) && decibels / loud > v.decibels) v.decibels = decibels / loud;
  }
  // Spectra: correlation of the power spectra, stretch by stretch.
  size_t spectra = frames > kFft ? (frames - kFft) / kFftHop + 1 : 1;
  std::vector<double> distance(spectra, 0);
  std::vector<bool> heard(spectra, false);
  double spectralFloor = floor * kWindow * kFft;  // the level floor in a spectrum's scale
  for (size_t i = 0; i < spectra; i++) {
    std::vector<double> a = Spectrum(ours, i * kFftHop), b = Spectrum(reference, i * kFftHop);
    double ab = 0, aa = 0, bb = 0;
    for (size_t k = 0; k < a.size(); k++) ab += a[k] * b[k], aa += a[k] * a[k], bb += b[k] * b[k];
    double ea = 0, eb = 0;
    for (size_t k = 0; k < a.size(); k++) ea += a[k], eb += b[k];
    // Compared only where both sound, and about as loud: where one falls
    // silent sooner, the level envelopes judge it.
    heard[i] = ea > spectralFloor && eb > spectralFloor && ea < 4 * eb && eb < 4 * ea;
    distance[i] = aa > 0 && bb > 0 ? 1 - ab / std::sqrt(aa * bb) : 1;
  }
  for (size_t i = 0; i + kSpectraJudged <= spectra; i++) {
    double sum = 0;
    bool all = true;
    for (size_t k = i; k < i + kSpectraJudged; k++) sum += distance[k], all = all && heard[k];
    if (all && sum / kSpectraJudged > v.spectrum)
      v.spectrum = sum / kSpectraJudged, v.spectrumAt = double(i * kFftHop) / kRate;
  }
  v.oursEnd = End(o[0], o[1], floor);
  v.referenceEnd = End(f[0], f[1], floor);
  auto add = [&v](const char *what) {
    if (!v.what.empty()) v.what += ",";
    v.what += what;
  };
  if (std::fabs(v.levelDb) > limits.levelDb) add("level");
  if (v.envelope > limits.envelope || v.decibels > limits.decibels) add("envelope");
  if (v.spectrum > limits.spectrum) add("pitch");
  if (std::fabs(v.oursEnd - v.referenceEnd) > limits.lengthSeconds) add("length");
  v.differ = !v.what.empty();
  return v;
}

std::string Describe(const Verdict &v) {
  char text[200];
  snprintf(text, sizeof text,
           "level %+.1f dB, envelope %.3f at %.2f s, spectrum %.3f at %.2f s, ends %.2f/%.2f s",
           v.levelDb, v.envelope, v.envelopeAt, v.spectrum, v.spectrumAt, v.oursEnd,
           v.referenceEnd);
  return text;
}
