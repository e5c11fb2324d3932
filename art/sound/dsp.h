// Building blocks shared by the effects and the music: seeded noise, band-limited oscillators,
// envelopes and a state-variable filter. Everything is plain float maths so that two runs of the
// generator on the same machine produce the same bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace snd {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// xorshift32: small, fast and the same on every platform, unlike rand().
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // White noise in [-1, 1).
    float white() { return static_cast<float>(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t state;
};

// Smoothed random wander in about [-1, 1], for jitter and rough voices.
class Wander {
public:
    Wander(uint32_t seed, float rateHz, float sampleRate)
        : noise(seed), coeff(1.0f - std::exp(-kTwoPi * rateHz / sampleRate)) {}
    float next() {
        target += (noise.white() - target) * coeff * 4.0f;
        value += (target - value) * coeff;
        return value * 2.0f;
    }

private:
    Noise noise;
    float coeff;
    float target = 0.0f;
    float value = 0.0f;
};

// PolyBLEP correction: removes most of the aliasing of a naive saw or square edge.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

enum class Wave { Sine, Saw, Square, Triangle, Noise };

// One oscillator; the caller gives the frequency every sample so pitch can glide.
class Oscillator {
public:
    explicit Oscillator(Wave w = Wave::Sine, float startPhase = 0.0f, uint32_t seed = 1)
        : phase(startPhase), wave(w), noise(seed) {}
    float next(float freq, float sampleRate, float pulseWidth = 0.5f) {
        float dt = freq / sampleRate;
        if (dt < 0.0f) dt = 0.0f;
        if (dt > 0.45f) dt = 0.45f;
        float out = 0.0f;
        switch (wave) {
            case Wave::Sine: out = std::sin(kTwoPi * phase); break;
            case Wave::Saw: out = 2.0f * phase - 1.0f - polyBlep(phase, dt); break;
            case Wave::Square: {
                float t2 = phase + 1.0f - pulseWidth;
                if (t2 >= 1.0f) t2 -= 1.0f;
                out = (phase < pulseWidth ? 1.0f : -1.0f) + polyBlep(phase, dt) - polyBlep(t2, dt);
                break;
            }
            case Wave::Triangle: out = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase; break;
            case Wave::Noise: out = noise.white(); break;
        }
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        return out;
    }
    float phase;

private:
    Wave wave;
    Noise noise;
};

// Zero-delay-feedback state-variable filter: stable under fast cutoff sweeps.
class Filter {
public:
    enum Mode { LowPass, BandPass, HighPass };
    explicit Filter(Mode m = LowPass) : mode(m) {}
    // resonance 0 (none) .. ~0.95 (ringing).
    float process(float in, float cutoff, float resonance, float sampleRate) {
        tune(cutoff, resonance, sampleRate);
        return run(in);
    }
    // Splitting tuning from running lets long notes retune only every few samples.
    void tune(float cutoff, float resonance, float sampleRate) {
        float limit = sampleRate * 0.45f;
        if (cutoff > limit) cutoff = limit;
        if (cutoff < 10.0f) cutoff = 10.0f;
        g = std::tan(kPi * cutoff / sampleRate);
        k = 2.0f - 2.0f * resonance;
        a1 = 1.0f / (1.0f + g * (g + k));
    }
    float run(float in) {
        float v3 = in - ic2;
        float v1 = a1 * ic1 + g * a1 * v3;
        float v2 = ic2 + g * v1;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        switch (mode) {
            case LowPass: return v2;
            case BandPass: return v1;
            case HighPass: return in - k * v1 - v2;
        }
        return v2;
    }

private:
    Mode mode;
    float g = 0.1f, k = 2.0f, a1 = 0.5f;
    float ic1 = 0.0f;
    float ic2 = 0.0f;
};

// Linear attack, exponential-ish decay to sustain, linear release from gate-off.
struct Adsr {
    float attack = 0.005f;   // seconds
    float decay = 0.1f;      // seconds (time constant)
    float sustain = 0.7f;    // level 0..1
    float release = 0.1f;    // seconds
    // Level at time t (seconds) after note-on for a note held for `gate` seconds.
    float at(float t, float gate) const {
        auto held = [&](float u) {
            if (u < attack) return attack > 0.0f ? u / attack : 1.0f;
            float d = u - attack;
            return sustain + (1.0f - sustain) * std::exp(-d / (decay > 1e-4f ? decay : 1e-4f));
        };
        if (t < gate) return held(t);
        float level = held(gate);
        float r = t - gate;
        if (release <= 0.0f || r >= release) return 0.0f;
        return level * (1.0f - r / release);
    }
    float length(float gate) const { return gate + release; }
};

// Raised-cosine fade in and out so sounds start and end at zero without a click.
inline void applyFades(std::vector<float>& s, float sampleRate, float fadeIn, float fadeOut) {
    size_t n = s.size();
    size_t in = static_cast<size_t>(fadeIn * sampleRate);
    size_t out = static_cast<size_t>(fadeOut * sampleRate);
    for (size_t i = 0; i < in && i < n; ++i) s[i] *= 0.5f - 0.5f * std::cos(kPi * i / in);
    for (size_t i = 0; i < out && i < n; ++i) s[n - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * i / out);
}

inline float peakOf(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::fmax(p, std::fabs(v));
    return p;
}

// Scales so the loudest sample sits at `peak` (linear, e.g. 0.891 for -1 dBFS).
inline void normalise(std::vector<float>& s, float peak) {
    float p = peakOf(s);
    if (p <= 0.0f) return;
    float g = peak / p;
    for (float& v : s) v *= g;
}

// Removes any DC offset with a gentle one-pole high-pass (about 20 Hz).
inline void removeDc(std::vector<float>& s, float sampleRate) {
    float r = 1.0f - kTwoPi * 20.0f / sampleRate;
    float x1 = 0.0f, y1 = 0.0f;
    for (float& v : s) {
        float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
}

inline float noteFrequency(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

}  // namespace snd
