/*
 * Builds a sound as float samples in memory, edits it and writes it out as a WAV. Mixing only
 * adds, so sums may pass 1.0 and stay intact until writeWav clips them. The normalising methods
 * measure the current samples first, so a later mix or fade shifts the level they set. closeLoop
 * swaps in a shorter buffer, which changes size() and seconds().
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sfx {

Wave::Wave(double seconds) : samples_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f) {}

void Wave::mix(const Wave& other, double at, float gain) {
  const auto start = static_cast<std::size_t>(std::max(0L, std::lround(at * kRate)));
  for (std::size_t i = 0; i < other.size() && start + i < size(); ++i) {
    samples_[start + i] += other[i] * gain;
  }
}

void Wave::mixAround(const Wave& other, double at, float gain) {
  if (samples_.empty()) return;
  const auto start = static_cast<std::size_t>(std::max(0L, std::lround(at * kRate)));
  for (std::size_t i = 0; i < other.size(); ++i) {
    // The modulo wraps as often as needed, so a sound longer than this wave piles up on itself.
    samples_[(start + i) % size()] += other[i] * gain;
  }
}

void Wave::fadeEnds(double in, double out) {
  const auto n = static_cast<double>(size());
  // At least one sample keeps the divisions below finite; even with zero fade times the first and
  // last samples become 0.
  const double inSamples = std::max(1.0, in * kRate);
  const double outSamples = std::max(1.0, out * kRate);
  for (std::size_t i = 0; i < size(); ++i) {
    const double t = static_cast<double>(i);
    const double g = std::min({1.0, t / inSamples, (n - 1.0 - t) / outSamples});
    samples_[i] *= static_cast<float>(std::max(0.0, g));
  }
}

float Wave::peak() const {
  float high = 0.0f;
  for (float s : samples_) high = std::max(high, std::fabs(s));
  return high;
}

float Wave::rms() const {
  if (samples_.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

void Wave::normalise(float peak) {
  const float high = this->peak();
  if (high <= 0.0f) return;
  for (float& s : samples_) s *= peak / high;
}

void Wave::normaliseRms(float rms) {
  const float now = this->rms();
  if (now <= 0.0f) return;
  for (float& s : samples_) s *= rms / now;
}

void Wave::closeLoop(double overlap) {
  const auto x = static_cast<std::size_t>(std::lround(overlap * kRate));
  // Past this check the loop is longer than x, so loop - x below cannot wrap below zero.
  if (x == 0 || 2 * x >= size()) return;
  const std::size_t loop = size() - x;
  // The loop is samples [x, size): its tail fades into what came before x, so the last sample
  // leads straight on to the first.
  std::vector<float> out(loop);
  for (std::size_t i = 0; i < loop; ++i) {
    float s = samples_[x + i];
    if (i >= loop - x) {
      const std::size_t k = i - (loop - x);
      // With x = 3 the weights are 1/4, 2/4, 3/4, so the last output is mostly samples_[x - 1],
      // the neighbour of the first output, samples_[x].
      const float w = static_cast<float>(k + 1) / static_cast<float>(x + 1);
      s = s * (1.0f - w) + samples_[k] * w;
    }
    out[i] = s;
  }
  samples_ = std::move(out);
}

namespace {
void put16(std::ofstream& f, std::uint16_t v) {
  // Low byte first, as WAV requires, whatever the host's byte order.
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  f.write(b, 2);
}
void put32(std::ofstream& f, std::uint32_t v) {
  put16(f, static_cast<std::uint16_t>(v & 0xffff));
  put16(f, static_cast<std::uint16_t>(v >> 16));
}
}  // namespace

bool Wave::writeWav(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  const auto bytes = static_cast<std::uint32_t>(size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 + 24 + 8 = 36, plus the data.
  put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, kRate);
  put32(f, kRate * 2);
  put16(f, 2);
  put16(f, 16);
  f.write("data", 4);
  put32(f, bytes);
  for (float s : samples_) {
    // Full scale maps to ±32767, so -32768 is never written.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return static_cast<bool>(f);
}

}  // namespace sfx
