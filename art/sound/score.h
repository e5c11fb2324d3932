// A song as the designer writes it: a small text score (see scores/README.md) parsed into
// instruments, patterns of steps and the order in which patterns play.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace snd {

enum class DrumKind { None, Kick, Snare, Hat, OpenHat, Clap, Tom, Crash };

struct Instrument {
    std::string name;
    std::string wave = "saw";      // sine, saw, square, triangle, noise
    DrumKind drum = DrumKind::None;
    float width = 0.5f;            // pulse width of square
    float attack = 0.005f, decay = 0.2f, sustain = 0.6f, release = 0.1f;
    float cutoff = 4000.0f;        // low-pass cutoff in Hz
    float filterEnv = 0.0f;        // extra cutoff at note start, decaying with `filterDecay`
    float filterDecay = 0.15f;
    float resonance = 0.1f;
    float volume = 0.3f;
    float pan = 0.0f;              // -1 left .. 1 right
    float detune = 0.0f;           // cents; non-zero adds a second, detuned oscillator
    float vibrato = 0.0f;          // depth in cents, at 5 Hz, fading in after 0.2 s
    float gate = 0.9f;             // fraction of the written length that the note is held
    float fmRatio = 0.0f;          // non-zero: sine carrier phase-modulated at this frequency ratio
    float fmIndex = 0.0f;
    float fmDecay = 0.3f;          // seconds for the modulation index to fall away
    float echo = 0.0f;             // send to the song's echo
    int octave = 0;                // octaves added to every note
};

struct Hit {
    int step = 0;                  // step within the pattern
    int length = 1;                // steps written (the note plus its "-" ties)
    std::vector<int> notes;        // MIDI note numbers; empty for a drum hit
    float velocity = 0.8f;
};

struct Track {
    std::string label;             // the line's name, e.g. "pad" or "pad.2"
    int instrument = 0;            // index into Score::instruments
    std::vector<Hit> hits;
};

struct Pattern {
    std::string name;
    int steps = 0;
    std::vector<Track> tracks;
};

struct Layer {
    int pattern = 0;               // index into Score::patterns
    int transpose = 0;             // semitones added to pitched notes
};

// Patterns that play together; a shorter one repeats until the longest has finished.
struct OrderEntry {
    std::vector<Layer> layers;
    int steps = 0;
};

struct Score {
    float tempo = 120.0f;          // beats per minute
    int stepsPerBeat = 4;
    bool loop = true;              // the end leads back into the start
    float tail = 1.0f;             // ring-out after the last step when not looping
    float swing = 0.0f;            // fraction of a step by which off-beat steps are late
    float echoTime = 0.3f, echoFeedback = 0.3f;
    float peak = 0.8f;             // level of the loudest sample
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<OrderEntry> order;
    int totalSteps() const;
};

// Parses a score; on failure returns false and sets `error` to "line N: what is wrong".
bool parseScore(const std::string& text, Score& score, std::string& error);

}  // namespace snd
