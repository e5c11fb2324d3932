/*
 * Keeps the ride's outside reads on one global tape. The input step's startTick and the update's
 * startUpdate both reach begin. begin fills the tick's controls from the devices or the replay,
 * reseeds rand() from tickSeed and counts the tick. Within a tick, clock() records each change of
 * the play clock as a step keyed by tick and read index, or replays those steps. The begin
 * functions reset this state and route the effect layer's clock through the tape; endRecording
 * hands out the Replay unless it overflowed or is empty.
 */
#include "ride/ride_tape.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/safe_math.h"
#include "core/system_driver.h"
#include "effects/effect_layer.h"
#include "input/input.h"
#include "input/ride_controls.h"
#include "core/window_focus.h"
#include "options/play_options.h"
#include "ride/ride_clock.h"

namespace {

RideTape tapeInstance;

// An hour of riding is kept without growing; longer runs grow the storage now and then.
constexpr size_t RESERVED_TICKS = 60 * 60 * 40;
constexpr size_t RESERVED_CLOCK_STEPS = 4096;

// Guarantees that the memcpy of the course arrays into and out of a replay covers every course
// point.
static_assert(REPLAY_COURSE_POINTS == COURSE_POINTS, "a replay holds the whole course");

// Clamps the lean to ±REPLAY_MAX_MOUSE_MOVE so a recorded tick holds it.
int32_t boundedMove(int dx) {
    return dx < -REPLAY_MAX_MOUSE_MOVE ? -REPLAY_MAX_MOUSE_MOVE : (dx > REPLAY_MAX_MOUSE_MOVE ? REPLAY_MAX_MOUSE_MOVE : dx);
}

// Negative heights become 0 and large ones REPLAY_MAX_SPRITE_HEIGHT.
int32_t boundedSpriteHeight(int32_t h) { return h < 0 ? 0 : (h > REPLAY_MAX_SPRITE_HEIGHT ? REPLAY_MAX_SPRITE_HEIGHT : h); }

}  // namespace

RideTape& rideTape() { return tapeInstance; }

// Mixes the run seed and the tick number through multiply and xor-shift steps in wrapping uint32_t
// arithmetic. The seed depends only on these two values, so recording and playback compute the
// same one.
uint32_t tickSeed(uint32_t runSeed, uint32_t tick) {
    uint32_t x = runSeed * 0x9E3779B9u ^ (tick + 0x7F4A7C15u);
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

TickControls RideTape::startTick(const CInput& in, PlayWorld& world) {
    const TickControls c = begin(in, world, true);
    // Only a recorded or played tick stays open, so the update right after it does not start a
    // second tick.
    tickOpen = mode != Mode::LIVE;
    return c;
}

void RideTape::startUpdate(const CInput& in, PlayWorld& world) {
    if (mode == Mode::LIVE) return;
    if (tickOpen) {
        tickOpen = false;
        return;
    }
    // An update whose tick no input step opened starts its own tick without controls; recording
    // marks that tick REPLAY_NO_INPUT_STEP.
    begin(in, world, false);
}

bool RideTape::nextTickUpdateOnly() const {
    return mode == Mode::PLAYING && tick < playback->ticks.size() &&
           (playback->ticks[tick].controls & REPLAY_NO_INPUT_STEP) != 0;
}

TickControls RideTape::begin(const CInput& in, PlayWorld& world, bool inputStep) {
    TickControls c;
    if (mode == Mode::PLAYING) {
        // This return skips the reseed and the tick count.
        if (tick >= playback->ticks.size()) return c;   // the tape is used up: nothing is pressed
        const ReplayTick& t = playback->ticks[tick];
        c.escReleased = t.controls & REPLAY_ESC_RELEASED;
        c.pReleased = t.controls & REPLAY_P_RELEASED;
        c.leftHeld = t.controls & REPLAY_LEFT_HELD;
        c.rightHeld = t.controls & REPLAY_RIGHT_HELD;
        currentMouseDX = t.mouseDX;
        noteStoredRead(t.clock, tick);
        // Taken after the tick's own stored read has been counted.
        outside.passedAtTickStart = outside.passed;
        currentClock = t.clock;
        RideClock::set(currentClock);
        // The recorded height replaces the one the last drawn frame left.
        world.skierSpriteHeight = t.spriteHeight;
        // Steps a divergent ride never reached are passed over.
        while (nextStep < playback->clockSteps.size() && playback->clockSteps[nextStep].tick < tick) ++nextStep;
    } else {
        const RideHand hand = readRideHand(in);
        if (inputStep) {
            c.escReleased = hand.escReleased;
            // A window sent to the background pauses a running ride, when the player asked for
            // it, as the pause key would: the tape keeps it as a press of that key.
            const int losses = windowFocusLosses();
            // Any change in the focus loss counter counts as one look away, however many losses it
            // holds.
            const bool lookedAway = losses != focusLossesSeen;
            focusLossesSeen = losses;
            c.pReleased = hand.pauseReleased ||
                          (lookedAway && playOptions().pauseInBackground && world.pauseStamp == 0);
            c.leftHeld = hand.jumpHeld;
            c.rightHeld = hand.tuckHeld;
        }
        // Live ticks are neither reseeded nor counted.
        if (mode == Mode::LIVE) return c;

        currentMouseDX = boundedMove(hand.leanDX);
        currentClock = RideClock::now();
        // Past REPLAY_MAX_TICKS nothing is stored, and endRecording then returns false. The tick
        // is still seeded and counted.
        if (tick >= REPLAY_MAX_TICKS) {
            overflowed = true;
        } else {
            ReplayTick t;
            t.controls = static_cast<uint8_t>((c.escReleased ? REPLAY_ESC_RELEASED : 0) | (c.pReleased ? REPLAY_P_RELEASED : 0) |
                                              (c.leftHeld ? REPLAY_LEFT_HELD : 0) | (c.rightHeld ? REPLAY_RIGHT_HELD : 0) |
                                              (inputStep ? 0 : REPLAY_NO_INPUT_STEP));
            t.mouseDX = currentMouseDX;
            t.clock = currentClock;
            t.spriteHeight = boundedSpriteHeight(world.skierSpriteHeight);
            // The clamped height is written back, so the recorded ride runs on exactly the value
            // that is stored.
            world.skierSpriteHeight = t.spriteHeight;
            recording.ticks.push_back(t);
        }
    }
    // Seeded with the index before the increment, so the first tick uses tick 0.
    std::srand(tickSeed(seed, tick));
    readsThisTick = 0;
    ++tick;
    return c;
}

int32_t RideTape::mouseDX(const CInput& in) const {
    if (mode == Mode::LIVE) return readRideHand(in).leanDX;
    return currentMouseDX;
}

int32_t RideTape::clock() {
    // Before the first tick, or live, the plain clock is read.
    if (mode == Mode::LIVE || tick == 0) return RideClock::now();
    const uint32_t current = tick - 1;
    if (mode == Mode::RECORDING) {
        const int32_t now = RideClock::now();
        // Only a change seen within the tick is stored, keyed by read index. For example, the
        // third read of tick 7 seeing a new value stores {7, 2, value}. Too many steps, or a read
        // index past REPLAY_MAX_CLOCK_READS, marks the run overflowed.
        if (now != currentClock && !overflowed) {
            if (recording.clockSteps.size() < REPLAY_MAX_CLOCK_STEPS && readsThisTick < REPLAY_MAX_CLOCK_READS) {
                recording.clockSteps.push_back({current, readsThisTick, now});
            } else {
                overflowed = true;
            }
        }
        currentClock = now;
    } else {
        const std::vector<ReplayClockStep>& steps = playback->clockSteps;
        // A step applies only at its exact tick and read index. Otherwise the clock keeps its last
        // value, and it is set again so other readers of the play clock see it.
        if (nextStep < steps.size() && steps[nextStep].tick == current && steps[nextStep].read == readsThisTick) {
            noteStoredRead(steps[nextStep].value, current);
            currentClock = steps[nextStep].value;
            ++nextStep;
        }
        RideClock::set(currentClock);
    }
    ++readsThisTick;
    return currentClock;
}

void RideTape::noteStoredRead(int32_t value, uint32_t atTick) {
    // Measured against the clock before the stored read. The first negative difference marks the
    // tick where the clock went back.
    const int64_t passed = int64_t{value} - RideClock::now();
    if (passed < 0 && !outside.wentBack) {
        outside.wentBack = true;
        outside.wentBackTick = atTick;
    }
    outside.passed += passed;
}

namespace {
// Lets the effect layer read its clock through the tape, so those reads are recorded and replayed
// with the rest.
int32_t tapeClock() { return rideTape().clock(); }
}  // namespace

void RideTape::beginRecording(const PlayWorld& world, const TuningVars& tuning, const CourseArrays& course,
                              uint32_t runSeed) {
    mode = Mode::RECORDING;
    playback = nullptr;
    // Focus losses before the recording begins are not taken as looking away.
    focusLossesSeen = windowFocusLosses();
    overflowed = false;
    tick = 0;
    readsThisTick = 0;
    tickOpen = false;
    completed = false;
    seed = runSeed;
    recording.ticks.clear();
    recording.clockSteps.clear();
    recording.ticks.reserve(RESERVED_TICKS);
    recording.clockSteps.reserve(RESERVED_CLOCK_STEPS);

    recording.gameVersion = REPLAY_GAME_VERSION;
    recording.course = world.courseNumber;
    recording.juno = world.characterIsJuno ? 1 : 0;
    recording.practice = world.practiceMode ? 1 : 0;
    recording.screenWidth = systemDriver().screenWidth();
    recording.screenHeight = systemDriver().screenHeight();
    recording.seed = runSeed;
    // The monster's start was set from the clock at the run start's placement.
    recording.placementClock = wrapSub(world.monsterStartTime, tuning.cvar_bossHeadstartHS);
    recording.tuning = tuning;
    std::memcpy(recording.courseHeight, course.courseHeight, sizeof recording.courseHeight);
    std::memcpy(recording.courseObject, course.courseObject, sizeof recording.courseObject);
    recording.summary = ReplaySummary();

    // Seeded from the run seed, as beginPlayback does, before the effect layer restarts.
    std::srand(runSeed);
    effectLayer().clockSource = tapeClock;
    effectLayer().restart();
}

bool RideTape::endRecording(const PlayWorld& world, Replay& out) {
    if (mode != Mode::RECORDING) return false;
    // The tape goes live even when no replay is handed out.
    mode = Mode::LIVE;
    tickOpen = false;
    if (overflowed || recording.ticks.empty()) return false;
    recording.summary = summarize(world);
    out = recording;
    return true;
}

ReplaySummary RideTape::summarize(const PlayWorld& w) const {
    ReplaySummary s;
    s.completed = completed;
    s.time = completed ? completionClock : currentClock;
    s.lives = w.livesLeft;
    s.caught = w.caughtCount;
    s.collisions = w.collisionCount;
    s.crashes = w.crashCount;
    return s;
}

void RideTape::beginPlayback(const Replay& replay) {
    mode = Mode::PLAYING;
    playback = &replay;
    tick = 0;
    readsThisTick = 0;
    nextStep = 0;
    tickOpen = false;
    completed = false;
    // Set from the clock that startRun already set to the replay's placement clock.
    currentClock = RideClock::now();
    currentMouseDX = 0;
    outside = OutsideClock();
    seed = replay.seed;
    std::srand(seed);
    effectLayer().clockSource = tapeClock;
    effectLayer().restart();
}

void RideTape::endPlayback() {
    // Only playback is ended; a recording goes on, but the playback pointer is dropped either way.
    if (mode == Mode::PLAYING) mode = Mode::LIVE;
    tickOpen = false;
    playback = nullptr;
}

bool RideTape::tapeFinished() const { return mode == Mode::PLAYING && tick >= playback->ticks.size(); }

size_t RideTape::reservedBytes() const {
    // Counts capacity rather than size, that is, what was reserved.
    return recording.ticks.capacity() * sizeof(ReplayTick) + recording.clockSteps.capacity() * sizeof(ReplayClockStep);
}
