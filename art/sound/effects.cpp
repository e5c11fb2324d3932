#include "effects.h"

#include <cmath>
#include <functional>

#include "dsp.h"

namespace snd {

namespace {

constexpr float kRate = static_cast<float>(kEffectRate);
constexpr float kPeak = 0.891f;  // -1 dBFS: headroom for the game's mixer
constexpr float kLoudness = 0.22f;  // RMS that sustained sounds are brought to

std::vector<float> buffer(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

// Leaves every effect with the same finish: no DC, no click at either end, and one loudness:
// sustained sounds (voices, roars) are brought to a common RMS so a scream does not drown a
// landing, while short hits go as loud as the -1 dBFS ceiling lets them.
std::vector<float> finish(std::vector<float> s, float fadeIn, float fadeOut) {
    removeDc(s, kRate);
    applyFades(s, kRate, fadeIn, fadeOut);
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    float rms = static_cast<float>(std::sqrt(sum / s.size()));
    float peak = peakOf(s);
    if (rms > 0.0f && peak > 0.0f) {
        float gain = std::fmin(kLoudness / rms, kPeak / peak);
        for (float& v : s) v *= gain;
    }
    return s;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Piecewise-linear curve through (time, value) points; flat outside them.
float curve(std::initializer_list<std::pair<float, float>> points, float t) {
    auto it = points.begin();
    if (t <= it->first) return it->second;
    auto prev = it;
    for (++it; it != points.end(); prev = it, ++it) {
        if (t <= it->first) return lerp(prev->second, it->second, (t - prev->first) / (it->first - prev->first));
    }
    return prev->second;
}

// --- voices -----------------------------------------------------------------------------------

struct Formants {
    float f1, f2, f3;
};

// Adult vowel formants (Hz); voices scale them for their size.
constexpr Formants kVowelA{800, 1200, 2500};
constexpr Formants kVowelE{550, 1800, 2600};
constexpr Formants kVowelI{320, 2300, 3000};
constexpr Formants kVowelO{500, 900, 2400};
constexpr Formants kVowelU{340, 800, 2300};

Formants mix(Formants a, Formants b, float t) { return {lerp(a.f1, b.f1, t), lerp(a.f2, b.f2, t), lerp(a.f3, b.f3, t)}; }

struct VoiceShape {
    float seconds;
    std::function<float(float)> pitch;      // fundamental in Hz at time t
    std::function<Formants(float)> vowel;   // formants at time t (before scaling)
    std::function<float(float)> loudness;   // amplitude at time t
    float formantScale = 1.0f;              // >1 smaller throat, <1 bigger
    float vibratoHz = 5.5f;
    float vibratoDepth = 0.02f;             // fraction of the pitch
    float jitter = 0.01f;                   // random pitch wander, fraction
    float breath = 0.1f;                    // noise mixed into the source
    float roughness = 0.0f;                 // fast random amplitude flutter (growl)
    float drive = 1.0f;                     // soft-clip gain; >1 makes it harsher
    float brightness = 0.0f;                // low-pass after the clipper in Hz; 0 for none
    uint32_t seed = 1;
};

// Source-filter voice: a buzzy pulse train plus breath through three formant resonators.
std::vector<float> voice(const VoiceShape& v) {
    std::vector<float> out = buffer(v.seconds);
    Oscillator source(Wave::Saw);
    Oscillator vibrato(Wave::Sine);
    Wander jitter(v.seed, 12.0f, kRate);
    Wander flutter(v.seed * 7 + 3, 70.0f, kRate);
    Noise breath(v.seed * 13 + 5);
    Filter tilt(Filter::LowPass);
    Filter f1(Filter::BandPass), f2(Filter::BandPass), f3(Filter::BandPass);
    Filter dull(Filter::LowPass);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = i / kRate;
        float f0 = v.pitch(t) * (1.0f + v.vibratoDepth * vibrato.next(v.vibratoHz, kRate) + v.jitter * jitter.next());
        float src = source.next(f0, kRate);
        src = tilt.process(src, f0 * 6.0f, 0.0f, kRate) + v.breath * breath.white();
        Formants fm = v.vowel(t);
        float s = 1.0f * f1.process(src, fm.f1 * v.formantScale, 0.93f, kRate) +
                  0.6f * f2.process(src, fm.f2 * v.formantScale, 0.94f, kRate) +
                  0.3f * f3.process(src, fm.f3 * v.formantScale, 0.95f, kRate);
        s *= v.loudness(t);
        if (v.roughness > 0.0f) s *= 1.0f + v.roughness * flutter.next();
        s = std::tanh(v.drive * s) / v.drive;
        out[i] = v.brightness > 0.0f ? dull.process(s, v.brightness, 0.0f, kRate) : s;
    }
    return out;
}

// Rise fast, hold, fall away: the outline of a shout.
std::function<float(float)> shout(float attack, float hold, float end) {
    return [=](float t) { return curve({{0.0f, 0.0f}, {attack, 1.0f}, {hold, 0.8f}, {end, 0.0f}}, t); };
}

// --- effects ----------------------------------------------------------------------------------

// Metallic clang: inharmonic partials of a struck bar, each with its own decay, and a strike tick.
std::vector<float> anvil() {
    std::vector<float> s = buffer(1.4f);
    struct Partial { float ratio, amp, decay; };
    const Partial partials[] = {{1.0f, 1.0f, 0.70f}, {2.76f, 0.7f, 0.45f}, {5.40f, 0.45f, 0.28f},
                                {8.93f, 0.3f, 0.16f}, {13.34f, 0.18f, 0.09f}, {1.007f, 0.5f, 0.9f}};
    const float base = 587.0f;
    Noise noise(11);
    Filter strike(Filter::HighPass);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / kRate;
        float v = 0.0f;
        for (const Partial& p : partials) v += p.amp * std::exp(-t / p.decay) * std::sin(kTwoPi * base * p.ratio * t);
        v += 0.8f * std::exp(-t / 0.006f) * strike.process(noise.white(), 3000.0f, 0.2f, kRate);
        s[i] = v;
    }
    return finish(s, 0.0005f, 0.15f);
}

// Soft thump: a low sine falling in pitch with a puff of muffled noise.
std::vector<float> bump() {
    std::vector<float> s = buffer(0.22f);
    Oscillator body(Wave::Sine);
    Noise noise(21);
    Filter muffle(Filter::LowPass);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / kRate;
        float f = 45.0f + 70.0f * std::exp(-t / 0.03f);
        float v = body.next(f, kRate) * std::exp(-t / 0.05f);
        v += 0.5f * muffle.process(noise.white(), 500.0f, 0.1f, kRate) * std::exp(-t / 0.02f);
        s[i] = v;
    }
    return finish(s, 0.001f, 0.04f);
}

// Noise through a resonant band that sweeps up and back: air rushing past.
std::vector<float> sweptNoise(float seconds, uint32_t seed, std::initializer_list<std::pair<float, float>> band,
                              std::initializer_list<std::pair<float, float>> level, float resonance) {
    std::vector<float> s = buffer(seconds);
    Noise noise(seed);
    Filter bp(Filter::BandPass), lp(Filter::LowPass);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / kRate;
        float n = noise.white();
        float fc = curve(band, t);
        s[i] = curve(level, t) * (bp.process(n, fc, resonance, kRate) + 0.3f * lp.process(n, fc * 0.5f, 0.0f, kRate));
    }
    return s;
}

std::vector<float> wind() {
    return finish(sweptNoise(0.9f, 31, {{0.0f, 350.0f}, {0.45f, 1700.0f}, {0.9f, 500.0f}},
                             {{0.0f, 0.0f}, {0.4f, 1.0f}, {0.9f, 0.0f}}, 0.75f),
                  0.01f, 0.08f);
}

std::vector<float> airtime() {
    return finish(sweptNoise(0.3f, 41, {{0.0f, 1500.0f}, {0.12f, 4200.0f}, {0.3f, 2500.0f}},
                             {{0.0f, 0.0f}, {0.08f, 1.0f}, {0.3f, 0.0f}}, 0.6f),
                  0.005f, 0.05f);
}

// Short bright grains of noise whose density thins out: snow crystals breaking.
float crunch(Noise& dice, int& grainLeft, float& grainGain, float density) {
    if (grainLeft <= 0 && dice.unit() < density / kRate) {
        grainLeft = static_cast<int>(kRate * (0.002f + 0.004f * dice.unit()));
        grainGain = 0.4f + 0.6f * dice.unit();
    }
    if (grainLeft <= 0) return 0.0f;
    --grainLeft;
    return grainGain * dice.white();
}

std::vector<float> landing() {
    std::vector<float> s = buffer(0.38f);
    Noise dice(51), noise(52);
    Oscillator body(Wave::Sine);
    Filter grit(Filter::BandPass), packed(Filter::LowPass);
    int grainLeft = 0;
    float grainGain = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / kRate;
        float v = 0.7f * body.next(40.0f + 50.0f * std::exp(-t / 0.02f), kRate) * std::exp(-t / 0.05f);
        v += 0.6f * packed.process(noise.white(), 900.0f, 0.2f, kRate) * std::exp(-t / 0.08f);
        float density = 900.0f * std::exp(-t / 0.12f);
        v += 1.2f * grit.process(crunch(dice, grainLeft, grainGain, density), 2600.0f, 0.5f, kRate);
        s[i] = v;
    }
    return finish(s, 0.001f, 0.06f);
}

// Snow bursting: a wide noise blast closing down to a hiss, a thump under it, crumbs after.
std::vector<float> poof() {
    std::vector<float> s = buffer(0.85f);
    Noise dice(61), noise(62);
    Oscillator body(Wave::Sine);
    Filter blast(Filter::LowPass), grit(Filter::BandPass);
    int grainLeft = 0;
    float grainGain = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / kRate;
        float cutoff = 250.0f + 6000.0f * std::exp(-t / 0.12f);
        float v = blast.process(noise.white(), cutoff, 0.3f, kRate) * std::exp(-t / 0.22f);
        v += 0.8f * body.next(35.0f + 60.0f * std::exp(-t / 0.03f), kRate) * std::exp(-t / 0.07f);
        v += 0.7f * grit.process(crunch(dice, grainLeft, grainGain, 400.0f * std::exp(-t / 0.3f)), 3200.0f, 0.4f, kRate);
        s[i] = v;
    }
    // Squash the first instant of the blast so the burst as a whole carries.
    normalise(s, 1.0f);
    for (float& v : s) v = std::tanh(2.5f * v);
    return finish(s, 0.002f, 0.15f);
}

// Two bell strikes a fifth apart: bright and quick, says "well done".
std::vector<float> checkpoint() {
    std::vector<float> s = buffer(1.0f);
    struct Strike { float start, freq; };
    const Strike strikes[] = {{0.0f, 1318.5f}, {0.09f, 1975.5f}};
    struct Partial { float ratio, amp, decay; };
    const Partial partials[] = {{1.0f, 1.0f, 0.45f}, {2.0f, 0.35f, 0.25f}, {3.0f, 0.2f, 0.12f}, {4.17f, 0.15f, 0.06f}};
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / kRate;
        float v = 0.0f;
        for (const Strike& k : strikes) {
            float u = t - k.start;
            if (u < 0.0f) continue;
            float attack = u < 0.002f ? u / 0.002f : 1.0f;
            for (const Partial& p : partials) v += attack * p.amp * std::exp(-u / p.decay) * std::sin(kTwoPi * k.freq * p.ratio * u);
        }
        s[i] = v;
    }
    return finish(s, 0.0005f, 0.2f);
}

// Juno's voice is lighter and higher; Tali's lower and rounder.
constexpr float kJunoPitch = 330.0f, kJunoThroat = 1.12f;
constexpr float kTaliPitch = 235.0f, kTaliThroat = 1.0f;

// Caught: a long falling "aaah-oh".
std::vector<float> dieCry(float pitch, float throat, float vibrato, uint32_t seed) {
    VoiceShape v;
    v.seconds = 1.2f;
    v.pitch = [=](float t) { return pitch * curve({{0.0f, 1.15f}, {0.15f, 1.45f}, {0.6f, 1.1f}, {1.2f, 0.6f}}, t); };
    v.vowel = [](float t) { return mix(kVowelA, kVowelO, curve({{0.0f, 0.0f}, {0.5f, 0.1f}, {1.1f, 1.0f}}, t)); };
    v.loudness = shout(0.05f, 0.7f, 1.2f);
    v.formantScale = throat;
    v.vibratoHz = vibrato;
    v.vibratoDepth = 0.03f;
    v.seed = seed;
    return finish(voice(v), 0.01f, 0.1f);
}

// Hurt: a quick "ow".
std::vector<float> painCry(float pitch, float throat, uint32_t seed) {
    VoiceShape v;
    v.seconds = 0.34f;
    v.pitch = [=](float t) { return pitch * curve({{0.0f, 1.3f}, {0.06f, 1.4f}, {0.34f, 0.9f}}, t); };
    v.vowel = [](float t) { return mix(kVowelA, kVowelU, curve({{0.0f, 0.0f}, {0.12f, 0.2f}, {0.3f, 1.0f}}, t)); };
    v.loudness = shout(0.02f, 0.15f, 0.34f);
    v.formantScale = throat;
    v.vibratoDepth = 0.0f;
    v.jitter = 0.02f;
    v.seed = seed;
    return finish(voice(v), 0.005f, 0.05f);
}

// Scared: a high, shaking, slightly harsh scream.
std::vector<float> scream(float pitch, float throat, Formants from, Formants to, uint32_t seed) {
    VoiceShape v;
    v.seconds = 1.1f;
    v.pitch = [=](float t) { return pitch * curve({{0.0f, 0.8f}, {0.1f, 1.05f}, {0.8f, 1.0f}, {1.1f, 0.85f}}, t); };
    v.vowel = [=](float t) { return mix(from, to, curve({{0.0f, 0.0f}, {0.6f, 1.0f}}, t)); };
    v.loudness = shout(0.06f, 0.85f, 1.1f);
    v.formantScale = throat;
    v.vibratoHz = 7.0f;
    v.vibratoDepth = 0.035f;
    v.jitter = 0.02f;
    v.breath = 0.25f;
    v.drive = 2.5f;
    v.seed = seed;
    return finish(voice(v), 0.01f, 0.1f);
}

std::vector<float> junoDie() { return dieCry(kJunoPitch, kJunoThroat, 6.0f, 101); }
std::vector<float> taliDie() { return dieCry(kTaliPitch, kTaliThroat, 4.5f, 102); }
std::vector<float> junoPain() { return painCry(kJunoPitch, kJunoThroat, 103); }
std::vector<float> taliPain() { return painCry(kTaliPitch, kTaliThroat, 104); }
std::vector<float> junoScream() { return scream(kJunoPitch * 2.6f, kJunoThroat, kVowelA, kVowelE, 105); }
std::vector<float> taliScream() { return scream(kTaliPitch * 2.7f, kTaliThroat, kVowelI, kVowelA, 106); }

// The monster: a huge throat (formants scaled down), a low rough pitch and a growl flutter.
std::vector<float> roar(float seconds, float basePitch, float violence, uint32_t seed) {
    VoiceShape v;
    v.seconds = seconds;
    v.pitch = [=](float t) {
        return basePitch * curve({{0.0f, 0.8f}, {0.25f * seconds, 1.0f + 0.3f * violence}, {seconds, 0.7f}}, t);
    };
    v.vowel = [=](float t) { return mix(kVowelO, kVowelA, curve({{0.0f, 0.0f}, {0.3f * seconds, 1.0f}, {seconds, 0.4f}}, t)); };
    v.loudness = shout(0.08f, 0.7f * seconds, seconds);
    v.formantScale = 0.55f;
    v.vibratoDepth = 0.0f;
    v.jitter = 0.08f + 0.06f * violence;
    v.breath = 0.6f + 0.6f * violence;
    v.roughness = 0.7f + 0.25f * violence;
    v.drive = 2.0f + 4.0f * violence;
    v.brightness = 1800.0f + 1200.0f * violence;  // a big beast: the clipper's hiss stays low
    v.seed = seed;
    return finish(voice(v), 0.02f, 0.2f);
}

std::vector<float> roar1() { return roar(1.2f, 70.0f, 0.0f, 201); }
std::vector<float> roar2() { return roar(1.6f, 85.0f, 1.0f, 202); }

// The monster's announcing howl: a wolf-like "oo-aa-oo" glide over a growl an octave down.
std::vector<float> monsters() {
    const float seconds = 1.9f;
    VoiceShape howl;
    howl.seconds = seconds;
    howl.pitch = [](float t) { return curve({{0.0f, 170.0f}, {0.35f, 310.0f}, {1.2f, 290.0f}, {1.9f, 140.0f}}, t); };
    howl.vowel = [](float t) { return mix(kVowelU, kVowelA, curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.2f, 0.8f}, {1.9f, 0.0f}}, t)); };
    howl.loudness = shout(0.15f, 1.4f, seconds);
    howl.formantScale = 0.75f;
    howl.vibratoHz = 5.0f;
    howl.vibratoDepth = 0.025f;
    howl.breath = 0.2f;
    howl.drive = 1.5f;
    howl.seed = 301;
    std::vector<float> s = voice(howl);

    VoiceShape growl = howl;
    growl.pitch = [](float t) { return curve({{0.0f, 60.0f}, {0.35f, 80.0f}, {1.9f, 55.0f}}, t); };
    growl.vowel = [](float) { return kVowelO; };
    growl.formantScale = 0.55f;
    growl.vibratoDepth = 0.0f;
    growl.jitter = 0.1f;
    growl.breath = 0.8f;
    growl.roughness = 0.8f;
    growl.drive = 3.0f;
    growl.brightness = 1500.0f;
    growl.seed = 302;
    std::vector<float> low = voice(growl);
    normalise(s, 1.0f);
    normalise(low, 0.6f);
    for (size_t i = 0; i < s.size(); ++i) s[i] += low[i];
    return finish(s, 0.02f, 0.25f);
}

}  // namespace

const std::vector<EffectRecipe>& effectRecipes() {
    static const std::vector<EffectRecipe> recipes = {
        {"anvil", "ANVIL_SFX", anvil},
        {"bump", "BUMP_SFX", bump},
        {"wind", "WIND_SFX", wind},
        {"airtime", "AIRTIME_SFX", airtime},
        {"landing", "LANDING_SFX", landing},
        {"poof", "POOF_SFX", poof},
        {"checkpoint", "CHECKPOINT_SFX", checkpoint},
        {"juno-die", "J_DIE_SFX", junoDie},
        {"tali-die", "T_DIE_SFX", taliDie},
        {"juno-pain", "J_PAIN_SFX", junoPain},
        {"tali-pain", "T_PAIN_SFX", taliPain},
        {"roar1", "ROAR1_SFX", roar1},
        {"roar2", "ROAR2_SFX", roar2},
        {"monsters", "MONSTERS_SFX", monsters},
        {"scream-juno", "SCREAM_JUNO_SFX", junoScream},
        {"scream-tali", "SCREAM_TALI_SFX", taliScream},
    };
    return recipes;
}

}  // namespace snd
