/*
 * Turns score text into a Score, one line at a time. Setting lines fill the score's fields,
 * instrument lines add instruments, a pattern line opens a pattern whose following lines are its
 * tracks, and order lines list which patterns play. Names are resolved as they are read, so a
 * track can only use an instrument above it and an order entry can only use a pattern above it.
 * Any problem throws a ParseError, which parseScore catches and turns into a message prefixed with
 * the line where it was found.
 */
#include "score.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace snd {

// Order entries are already copied out by their repeats when parsed, so this sum is the song's
// length in steps; with no entries it is zero.
int Score::totalSteps() const {
    int total = 0;
    for (const OrderEntry& e : order) total += e.steps;
    return total;
}

namespace {

struct ParseError {
    std::string message;
};

// Marked noreturn so helpers such as drumKind can end on a call to it without a return statement;
// every parse failure travels up to parseScore as this exception.
[[noreturn]] void fail(const std::string& message) { throw ParseError{message}; }

// A comment starts with a word beginning with '#' (a '#' inside a word is a sharp: F#3).
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w && w[0] != '#') out.push_back(w);
    return out;
}

// strtof must consume the whole text, so '0.5s' fails rather than reading its prefix, and the
// empty check covers ''. Any form strtof accepts, such as '1e3', is taken.
float number(const std::string& text, const std::string& what) {
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0') fail("'" + text + "' is not a number for " + what);
    return v;
}

// Like number, but base ten and held to -1000..1000 before the cast, so the value always fits an
// int. A leading '+' or '-' is accepted, which parseOrder's transpositions rely on.
int integer(const std::string& text, const std::string& what) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -1000 || v > 1000) fail("'" + text + "' is not a whole number for " + what);
    return static_cast<int>(v);
}

// "C4", "F#3", "Bb5" -> MIDI number (C4 = 60).
int noteNumber(const std::string& token) {
    // Indexed by letter minus 'A'. Worked: 'F#3' gives 5, the sharp makes 6, octave 3 adds 12*4,
    // so 54; 'Bb5' gives 11-1+12*6 = 82. The letter is uppercased but only a lowercase 'b' after
    // it is a flat, the octave is one digit and nothing may follow it, so results run from 11
    // (Cb0) to 132 (B#9).
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2) fail("'" + token + "' is not a note");
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
    if (letter < 'A' || letter > 'G') fail("'" + token + "' is not a note");
    int n = semitones[letter - 'A'];
    size_t i = 1;
    if (token[i] == '#') { ++n; ++i; }
    else if (token[i] == 'b') { --n; ++i; }
    if (i + 1 != token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) fail("'" + token + "' is not a note");
    return n + 12 * (token[i] - '0' + 1);
}

// No name maps to None, so an instrument becomes a drum only through one of these seven names.
DrumKind drumKind(const std::string& name) {
    if (name == "kick") return DrumKind::Kick;
    if (name == "snare") return DrumKind::Snare;
    if (name == "hat") return DrumKind::Hat;
    if (name == "openhat") return DrumKind::OpenHat;
    if (name == "clap") return DrumKind::Clap;
    if (name == "tom") return DrumKind::Tom;
    if (name == "crash") return DrumKind::Crash;
    fail("unknown drum '" + name + "'");
}

// w[0] is the word 'instrument', w[1] the name, and every later word a key=value setting applied
// over the defaults of Instrument. A repeated key keeps its last value, and the range checks run
// only after all settings, so their order on the line does not matter.
Instrument parseInstrument(const std::vector<std::string>& w) {
    if (w.size() < 2) fail("instrument needs a name");
    Instrument in;
    in.name = w[1];
    for (size_t i = 2; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        if (eq == std::string::npos) fail("expected key=value, got '" + w[i] + "'");
        std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        if (key == "wave") {
            if (value != "sine" && value != "saw" && value != "square" && value != "triangle" && value != "noise")
                fail("unknown wave '" + value + "'");
            in.wave = value;
        } else if (key == "drum") in.drum = drumKind(value);
        else if (key == "octave") in.octave = integer(value, key);
        else {
            // Pointers to members let one table set any of the plain float settings; being static,
            // it is built once and shared by every call.
            static const std::map<std::string, float Instrument::*> fields = {
                {"width", &Instrument::width},     {"attack", &Instrument::attack},
                {"decay", &Instrument::decay},     {"sustain", &Instrument::sustain},
                {"release", &Instrument::release}, {"cutoff", &Instrument::cutoff},
                {"fenv", &Instrument::filterEnv},  {"fdecay", &Instrument::filterDecay},
                {"res", &Instrument::resonance},   {"vol", &Instrument::volume},
                {"pan", &Instrument::pan},         {"detune", &Instrument::detune},
                {"vibrato", &Instrument::vibrato}, {"gate", &Instrument::gate},
                {"fm", &Instrument::fmRatio},      {"index", &Instrument::fmIndex},
                {"fmdecay", &Instrument::fmDecay}, {"echo", &Instrument::echo},
            };
            auto f = fields.find(key);
            if (f == fields.end()) fail("unknown instrument setting '" + key + "'");
            in.*(f->second) = number(value, key);
        }
    }
    // Only resonance and the envelope times are checked here; a decay of exactly 0 is refused
    // along with negative times.
    if (in.resonance < 0.0f || in.resonance > 0.95f) fail("res must be between 0 and 0.95");
    if (in.attack < 0.0f || in.release < 0.0f || in.decay <= 0.0f) fail("envelope times must not be negative");
    return in;
}

// One track line of a bar: tokens separated by spaces; "|" marks beats for the reader only.
// The line's hits are appended to the pattern's track of the same label, `offset` steps in.
int parseTrackLine(const std::vector<std::string>& w, const Score& score, Pattern& pattern, int offset) {
    const std::string& label = w[0];
    // The full label names the track while the part before the first '.' names the instrument, so
    // 'pad' and 'pad.2' are two tracks of one instrument with hits of their own in the same steps.
    std::string name = label.substr(0, label.find('.'));  // "pad.2" is a second line for "pad"
    Track* track = nullptr;
    // A label already seen in an earlier bar of this pattern reuses its track, so its hits
    // continue in ascending step order across bars.
    for (Track& t : pattern.tracks)
        if (t.label == label) track = &t;
    if (!track) {
        Track fresh;
        fresh.label = label;
        fresh.instrument = -1;
        // If several instruments share a name, the last one wins because the loop does not stop at
        // a match.
        for (size_t i = 0; i < score.instruments.size(); ++i)
            if (score.instruments[i].name == name) fresh.instrument = static_cast<int>(i);
        if (fresh.instrument < 0) fail("unknown instrument '" + name + "'");
        pattern.tracks.push_back(fresh);
        // The pointer is taken after push_back, since adding a track can move the vector's
        // elements.
        track = &pattern.tracks.back();
    }
    bool drum = score.instruments[track->instrument].drum != DrumKind::None;
    int step = offset;
    for (size_t i = 1; i < w.size(); ++i) {
        std::string t = w[i];
        if (t == "|") continue;
        if (t == ".") { ++step; continue; }
        // A tie lengthens the previous hit only when that hit ends exactly at this step. Worked:
        // 'C4 - - .' from offset 0 gives one hit at step 0 of length 3 and returns 4. Because a
        // track's hits span bars, a '-' opening a bar can extend a note that ended the bar before.
        if (t == "-") {
            if (track->hits.empty() || track->hits.back().step + track->hits.back().length != step)
                fail("'-' at step " + std::to_string(step - offset + 1) + " does not follow a note");
            ++track->hits.back().length;
            ++step;
            continue;
        }
        Hit hit;
        hit.step = step;
        if (drum) {
            // Drum symbols only set velocity: x is 0.8, X is 1.0 and o is 0.45.
            if (t == "x") hit.velocity = 0.8f;
            else if (t == "X") hit.velocity = 1.0f;
            else if (t == "o") hit.velocity = 0.45f;
            else fail("drum steps are x, X, o, '.' or '-', not '" + t + "'");
        } else {
            // A trailing '!' or '?' sets velocity 1.0 or 0.5; without one the hit keeps the
            // default 0.8 from Hit. The rest splits on '+' into a chord: 'C4+E4+G4!' gives notes
            // 60, 64 and 67 at full velocity, while the empty piece in 'C4+' fails as a note.
            if (t.back() == '!') { hit.velocity = 1.0f; t.pop_back(); }
            else if (t.back() == '?') { hit.velocity = 0.5f; t.pop_back(); }
            size_t start = 0;
            while (true) {
                size_t plus = t.find('+', start);
                hit.notes.push_back(noteNumber(t.substr(start, plus == std::string::npos ? std::string::npos : plus - start)));
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        track->hits.push_back(hit);
        ++step;
    }
    // Steps this line covers; parseLines requires every line of a bar to return the same count.
    return step - offset;
}

// "verse", "verse+5", "lead&beat", "verse-2&beat*4": layers played together, each with its
// transposition, and how many times the whole entry repeats.
void parseOrder(const std::vector<std::string>& w, Score& score) {
    for (size_t i = 1; i < w.size(); ++i) {
        std::string t = w[i];
        if (t == "|") continue;
        int repeats = 1;
        // The '*N' suffix is taken off first. Worked: 'verse-2&beat*4' gives repeats 4, then a
        // layer 'verse' transposed down 2 and a layer 'beat', and the whole entry is copied four
        // times into the order.
        size_t star = t.find('*');
        if (star != std::string::npos) {
            repeats = integer(t.substr(star + 1), "repeats");
            if (repeats < 1 || repeats > 64) fail("repeats must be 1 to 64");
            t = t.substr(0, star);
        }
        OrderEntry entry;
        size_t start = 0;
        while (true) {
            size_t amp = t.find('&', start);
            std::string layerText = t.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            Layer layer;
            // A layer's name is read only up to its first '+' or '-'. The '-' is passed on to
            // integer() so the value comes out negative, while the '+' is skipped.
            size_t sign = layerText.find_first_of("+-");
            if (sign != std::string::npos) {
                layer.transpose = integer(layerText.substr(sign + (layerText[sign] == '+' ? 1 : 0)), "transposition");
                if (layer.transpose < -24 || layer.transpose > 24) fail("transposition must be -24 to 24");
                layerText = layerText.substr(0, sign);
            }
            layer.pattern = -1;
            // Only patterns defined above this order line can be found, and with duplicate names
            // the last one wins.
            for (size_t p = 0; p < score.patterns.size(); ++p)
                if (score.patterns[p].name == layerText) layer.pattern = static_cast<int>(p);
            if (layer.pattern < 0) fail("unknown pattern '" + layerText + "'");
            entry.layers.push_back(layer);
            // The entry lasts as long as its longest layer; render repeats the shorter layers
            // within it.
            if (score.patterns[layer.pattern].steps > entry.steps) entry.steps = score.patterns[layer.pattern].steps;
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
        for (int r = 0; r < repeats; ++r) score.order.push_back(entry);
    }
}

void parseLines(const std::string& text, Score& score, int& lineNumber) {
    std::istringstream in(text);
    std::string line;
    Pattern* pattern = nullptr;
    int barSteps = -1;  // steps of the bar being read, -1 before its first line
    // A pattern is one or more bars separated by "---"; each bar's lines share one length.
    auto closeBar = [&]() {
        if (!pattern) return;
        // A pattern with no track lines, or a '---' with no lines after it, arrives here with
        // barSteps -1, and a bar whose lines hold only '|' has 0 steps; both fail.
        if (barSteps <= 0) fail("pattern '" + pattern->name + "' has an empty bar");
        // Bars are laid end to end, so pattern->steps is also the offset where the next bar's
        // lines start.
        pattern->steps += barSteps;
        barSteps = -1;
    };
    auto closePattern = [&]() {
        if (pattern) closeBar();
        pattern = nullptr;
    };
    // lineNumber is shared with parseScore by reference so a thrown error can report where it
    // happened.
    lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        auto one = [&](const std::string& what) {
            if (w.size() != 2) fail(key + " takes one value: " + what);
            return w[1];
        };
        // Setting lines do not close an open pattern, so track lines after one still belong to
        // that pattern; a setting may appear anywhere, and the last value read wins.
        if (key == "tempo") {
            score.tempo = number(one("beats per minute"), key);
            if (score.tempo < 30.0f || score.tempo > 300.0f) fail("tempo must be 30 to 300");
        } else if (key == "steps") {
            score.stepsPerBeat = integer(one("steps per beat"), key);
            if (score.stepsPerBeat < 1 || score.stepsPerBeat > 16) fail("steps must be 1 to 16");
        } else if (key == "loop") {
            std::string v = one("yes or no");
            if (v != "yes" && v != "no") fail("loop is yes or no");
            score.loop = v == "yes";
        } else if (key == "tail") score.tail = number(one("seconds"), key);
        else if (key == "swing") score.swing = number(one("fraction of a step"), key);
        else if (key == "peak") score.peak = number(one("level 0 to 1"), key);
        else if (key == "echo") {
            if (w.size() != 3) fail("echo takes a time in seconds and a feedback");
            score.echoTime = number(w[1], "echo time");
            score.echoFeedback = number(w[2], "echo feedback");
            if (score.echoTime <= 0.0f || score.echoFeedback < 0.0f || score.echoFeedback >= 0.9f)
                fail("echo time must be positive and feedback below 0.9");
        } else if (key == "instrument") {
            // Instrument, pattern and order lines close any open pattern first, which also checks
            // and adds its last bar.
            closePattern();
            score.instruments.push_back(parseInstrument(w));
        } else if (key == "pattern") {
            closePattern();
            if (w.size() != 2) fail("pattern takes a name");
            score.patterns.push_back(Pattern{w[1], 0, {}});
            // The pointer stays valid because no pattern is added to the vector until closePattern
            // has cleared it.
            pattern = &score.patterns.back();
        } else if (key == "order") {
            closePattern();
            parseOrder(w, score);
        } else if (key == "---" && pattern) {
            closeBar();
        } else if (pattern) {
            // Each line starts at the sum of the pattern's closed bars, and the first line of a
            // bar fixes the step count the others must match.
            int steps = parseTrackLine(w, score, *pattern, pattern->steps);
            if (barSteps < 0) barSteps = steps;
            else if (steps != barSteps)
                fail("line '" + key + "' has " + std::to_string(steps) + " steps, the bar has " + std::to_string(barSteps));
        } else {
            fail("unknown line starting with '" + key + "'");
        }
    }
    closePattern();
    // Reset only after the last bar is checked, so an empty final bar still reports the last
    // line's number while the empty-order error comes without a line prefix.
    lineNumber = 0;
    if (score.order.empty()) fail("the order is empty");
}

}  // namespace

// Starts from a default Score so nothing from an earlier parse remains; on failure the score keeps
// whatever was read before the error.
bool parseScore(const std::string& text, Score& score, std::string& error) {
    int lineNumber = 0;
    score = Score();
    try {
        parseLines(text, score, lineNumber);
    } catch (const ParseError& e) {
        error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + e.message : e.message;
        return false;
    }
    return true;
}

}  // namespace snd
