/*
 * Renders a parsed Score to a stereo buffer. render walks the order entry by entry, repeats each
 * layer's pattern across the entry's length, and hands every hit to playNote or playDrum, which
 * synthesise it sample by sample into two Canvas buffers: the dry mix and the echo send. addEcho
 * then runs the send into the dry mix, and the result is faded when not looping and scaled so its
 * loudest sample equals the score's peak. The per-hit seed starts at 1 on every call, so a score
 * renders to the same samples each time.
 */
#include "sequencer.h"

#include <cmath>

#include "dsp.h"

namespace snd {

namespace {

// Where each sample of a sound lands: wrapped onto the cycle when looping, dropped past the end
// otherwise.
struct Canvas {
    std::vector<float> left, right;
    bool wrap;
    void add(size_t at, float l, float r) {
        if (at >= left.size()) {
            if (!wrap) return;
            at %= left.size();
        }
        left[at] += l;
        right[at] += r;
    }
};

// Constant-power pan: pan -1 gives left 1 and right 0, pan 0 about 0.707 on each side, pan 1 left
// 0 and right 1; the squares of the two always sum to 1.
float panLeft(float pan) { return std::cos((pan + 1.0f) * kPi * 0.25f); }
float panRight(float pan) { return std::sin((pan + 1.0f) * kPi * 0.25f); }

// One pitched note: oscillator(s) or two-operator FM, a swept low-pass and the ADSR.
void playNote(const Instrument& in, float freq, float gate, float velocity, float sampleRate, size_t start,
              Canvas& dry, Canvas& send, uint32_t seed) {
    Adsr env{in.attack, in.decay, in.sustain, in.release};
    // The note lasts as many samples as the envelope's length for this gate, taken as seconds and
    // converted at the sample rate.
    size_t length = static_cast<size_t>(env.length(gate) * sampleRate);
    // Any name not matched here becomes Saw; the parser lets only the five listed names through.
    Wave wave = in.wave == "sine" ? Wave::Sine
              : in.wave == "square" ? Wave::Square
              : in.wave == "triangle" ? Wave::Triangle
              : in.wave == "noise" ? Wave::Noise
              : Wave::Saw;
    Oscillator a(wave, 0.0f, seed), b(wave, 0.37f, seed + 1);
    // Cents to a frequency ratio: 10 cents gives 2^(10/1200), about 1.0058, for the second
    // oscillator.
    float detune = std::pow(2.0f, in.detune / 1200.0f);
    float fmPhase = 0.0f, carrierPhase = 0.0f;
    Filter lp(Filter::LowPass);
    float gl = in.volume * velocity * panLeft(in.pan), gr = in.volume * velocity * panRight(in.pan);
    for (size_t i = 0; i < length; ++i) {
        float t = i / sampleRate;
        float f = freq;
        if (in.vibrato > 0.0f) {
            // Depth is 0 until 0.2 s and reaches full by about 0.53 s; the pitch then wobbles at 5
            // Hz by up to that many cents.
            float depth = in.vibrato * std::fmin(1.0f, std::fmax(0.0f, (t - 0.2f) * 3.0f));
            f *= std::pow(2.0f, depth * std::sin(kTwoPi * 5.0f * t) / 1200.0f);
        }
        float v;
        // With an FM ratio set, the wave, width and detune settings go unused. Both phases are
        // kept in [0, 1) by subtracting their floor so they never grow large in float, and the
        // modulation index decays with fmDecay as its time constant.
        if (in.fmRatio > 0.0f) {
            float index = in.fmIndex * std::exp(-t / in.fmDecay);
            fmPhase += f * in.fmRatio / sampleRate;
            fmPhase -= std::floor(fmPhase);
            carrierPhase += f / sampleRate;
            carrierPhase -= std::floor(carrierPhase);
            v = std::sin(kTwoPi * carrierPhase + index * std::sin(kTwoPi * fmPhase));
        } else {
            v = a.next(f, sampleRate, in.width);
            if (in.detune != 0.0f) v = 0.6f * (v + b.next(f * detune, sampleRate, in.width));
        }
        // The cutoff, with its decaying sweep, is recomputed every eighth sample; i = 0 passes the
        // test, so the filter is tuned before its first run.
        if ((i & 7) == 0) lp.tune(in.cutoff + in.filterEnv * std::exp(-t / in.filterDecay), in.resonance, sampleRate);
        v = lp.run(v) * env.at(t, gate);
        dry.add(start + i, v * gl, v * gr);
        if (in.echo > 0.0f) send.add(start + i, v * gl * in.echo, v * gr * in.echo);
    }
}

// Drums are little recipes of their own: pitched sine bodies and filtered noise.
void playDrum(const Instrument& in, float velocity, float sampleRate, size_t start, Canvas& dry, Canvas& send,
              uint32_t seed) {
    float seconds = 0.3f;
    switch (in.drum) {
        case DrumKind::Kick: seconds = 0.4f; break;
        case DrumKind::Snare: seconds = 0.3f; break;
        case DrumKind::Hat: seconds = 0.08f; break;
        case DrumKind::OpenHat: seconds = 0.4f; break;
        case DrumKind::Clap: seconds = 0.3f; break;
        case DrumKind::Tom: seconds = 0.45f; break;
        case DrumKind::Crash: seconds = 1.6f; break;
        case DrumKind::None: return;
    }
    size_t length = static_cast<size_t>(seconds * sampleRate);
    Noise noise(seed);
    Filter hp(Filter::HighPass), bp(Filter::BandPass), lp(Filter::LowPass);
    float phase = 0.0f;
    float gl = in.volume * velocity * panLeft(in.pan), gr = in.volume * velocity * panRight(in.pan);
    for (size_t i = 0; i < length; ++i) {
        float t = i / sampleRate;
        float n = noise.white();
        float v = 0.0f;
        switch (in.drum) {
            case DrumKind::Kick: {
                // Pitch falls from 158 Hz toward 48 Hz with a 35 ms time constant over a body that
                // decays in 0.18 s, plus low-passed noise that dies within a few milliseconds.
                phase += (48.0f + 110.0f * std::exp(-t / 0.035f)) / sampleRate;
                v = std::sin(kTwoPi * phase) * std::exp(-t / 0.18f) + 0.3f * lp.process(n, 2000.0f, 0.0f, sampleRate) * std::exp(-t / 0.004f);
                break;
            }
            case DrumKind::Snare:
                phase += 190.0f / sampleRate;
                v = 0.5f * std::sin(kTwoPi * phase) * std::exp(-t / 0.05f) +
                    hp.process(n, 1500.0f, 0.1f, sampleRate) * std::exp(-t / 0.09f);
                break;
            case DrumKind::Hat:
                v = hp.process(n, 7500.0f, 0.3f, sampleRate) * std::exp(-t / 0.022f);
                break;
            case DrumKind::OpenHat:
                v = hp.process(n, 7000.0f, 0.3f, sampleRate) * std::exp(-t / 0.12f);
                break;
            case DrumKind::Clap: {
                // Three quick slaps and a short room.
                float burst = 0.0f;
                // Slaps start at 0, 11 and 23 ms, each decaying with a 6 ms time constant; the
                // room term is multiplied by the bool t > 0.023, so it starts only after the last
                // slap.
                for (float s0 : {0.0f, 0.011f, 0.023f})
                    if (t >= s0) burst += std::exp(-(t - s0) / 0.006f);
                v = bp.process(n, 1300.0f, 0.5f, sampleRate) * (burst + 0.5f * std::exp(-t / 0.08f) * (t > 0.023f));
                break;
            }
            case DrumKind::Tom:
                phase += (90.0f + 50.0f * std::exp(-t / 0.08f)) / sampleRate;
                v = std::sin(kTwoPi * phase) * std::exp(-t / 0.16f);
                break;
            case DrumKind::Crash:
                v = (hp.process(n, 4500.0f, 0.2f, sampleRate) + 0.4f * bp.process(n, 9000.0f, 0.3f, sampleRate)) *
                    std::exp(-t / 0.45f);
                break;
            case DrumKind::None: break;
        }
        // A short ramp at both ends keeps every hit click-free.
        float edge = std::fmin(1.0f, std::fmin(i / (0.0005f * sampleRate), (length - i) / (0.01f * sampleRate)));
        v *= edge;
        dry.add(start + i, v * gl, v * gr);
        if (in.echo > 0.0f) send.add(start + i, v * gl * in.echo, v * gr * in.echo);
    }
}

// A feedback echo. When looping, the send is periodic, so running it for two cycles and
// keeping the second leaves the echo's own tail from the end of the song at its start.
void addEcho(const Score& score, const Canvas& send, Canvas& out, float sampleRate) {
    size_t n = send.left.size();
    if (n == 0) return;
    // Worked: echoTime 0.3 at 44100 Hz gives 13230 samples on the left and 19845 on the right.
    size_t delayL = static_cast<size_t>(score.echoTime * sampleRate);
    size_t delayR = static_cast<size_t>(score.echoTime * 1.5f * sampleRate);  // wider on the right
    size_t cycles = score.loop ? 2 : 1;
    std::vector<float> yl(n * cycles, 0.0f), yr(n * cycles, 0.0f);
    auto step = [&](const std::vector<float>& x, std::vector<float>& y, size_t delay) {
        // Each sample is the send one delay earlier, wrapped on the send's length, plus the
        // feedback times this output one delay earlier, so feedback 0.3 gives repeats at 0.3, 0.09
        // and so on. y holds only the echoes, never the dry input, and a delay at least as long as
        // y leaves it silent.
        for (size_t i = delay; i < y.size(); ++i) y[i] = x[(i - delay) % n] + score.echoFeedback * y[i - delay];
    };
    step(send.left, yl, delayL);
    step(send.right, yr, delayR);
    size_t base = (cycles - 1) * n;
    for (size_t i = 0; i < n; ++i) {
        out.left[i] += yl[base + i];
        out.right[i] += yr[base + i];
    }
}

}  // namespace

// Samples per step are rate × 60 / (tempo × steps per beat): at 44100 Hz, 120 bpm and 4 steps that
// is 5512.5, so 64 steps give 352800 samples. Rounding the total once keeps per-step fractions
// from adding up.
size_t loopLength(const Score& score, int sampleRate) {
    double samplesPerStep = sampleRate * 60.0 / (score.tempo * score.stepsPerBeat);
    return static_cast<size_t>(std::llround(score.totalSteps() * samplesPerStep));
}

Stereo render(const Score& score, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    const double samplesPerStep = sampleRate * 60.0 / (score.tempo * score.stepsPerBeat);
    size_t length = loopLength(score, sampleRate);
    // Only a one-shot gets room for its tail; a loop's ring-out wraps onto its start through the
    // Canvas.
    if (!score.loop) length += static_cast<size_t>(score.tail * rate);
    Canvas dry{std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f), score.loop};
    Canvas send{std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f), score.loop};

    uint32_t seed = 1;
    int stepAt = 0;
    for (const OrderEntry& entry : score.order) {
        for (const Layer& layer : entry.layers) {
            const Pattern& pattern = score.patterns[layer.pattern];
            // A layer's pattern restarts every pattern.steps until the entry ends: with a 32-step
            // entry and a 12-step pattern it starts at 0, 12 and 24, and the third pass keeps only
            // hits before its step 8. This needs positive pattern lengths, which the parser's
            // empty-bar check gives.
            for (int repeat = 0; repeat < entry.steps; repeat += pattern.steps) {
                for (const Track& track : pattern.tracks) {
                    const Instrument& in = score.instruments[track.instrument];
                    for (const Hit& hit : track.hits) {
                        // Hits were appended in step order, so once one falls past the entry's
                        // end, all later ones do too.
                        if (repeat + hit.step >= entry.steps) break;
                        int step = stepAt + repeat + hit.step;
                        double when = step * samplesPerStep;
                        // Swing delays odd steps counted from the song's start, not from the
                        // pattern's.
                        if (step % 2 == 1) when += score.swing * samplesPerStep;
                        size_t start = static_cast<size_t>(std::llround(when));
                        // Advanced once per hit, before the note loop, so all notes of a chord
                        // share one seed while successive hits differ.
                        ++seed;
                        if (in.drum != DrumKind::None) {
                            playDrum(in, hit.velocity, rate, start, dry, send, seed * 2654435761u);
                            continue;
                        }
                        // Gate in seconds: 2 steps at 5512.5 samples per step and 44100 Hz is 0.25
                        // s, times a gate of 0.9 gives 0.225 s.
                        float gate = static_cast<float>(hit.length * samplesPerStep / rate) * in.gate;
                        for (int note : hit.notes) {
                            // Layer transposition and the octave shift are applied only here, so
                            // they reach pitched notes but not drums.
                            float freq = noteFrequency(static_cast<float>(note + layer.transpose + 12 * in.octave));
                            playNote(in, freq, gate, hit.velocity, rate, start, dry, send, seed * 2654435761u);
                        }
                    }
                }
            }
        }
        stepAt += entry.steps;
    }
    // The echo joins the dry mix before fades and scaling, so it is faded and scaled with
    // everything else.
    addEcho(score, send, dry, rate);

    Stereo out{std::move(dry.left), std::move(dry.right)};
    if (!score.loop) {
        applyFades(out.left, rate, 0.002f, 0.08f);
        applyFades(out.right, rate, 0.002f, 0.08f);
    }
    // One gain from the louder channel keeps the left-right balance; a silent render is left as
    // zeros.
    float peak = std::fmax(peakOf(out.left), peakOf(out.right));
    if (peak > 0.0f) {
        float g = score.peak / peak;
        for (float& v : out.left) v *= g;
        for (float& v : out.right) v *= g;
    }
    return out;
}

}  // namespace snd
