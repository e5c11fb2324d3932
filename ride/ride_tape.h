// The ride's tape: every value a tick of the ride reads from outside the world passes through
// here. Live, it reads the devices and the clock; recording, it also keeps what it read; playing,
// it hands back what a recording kept, so the ride runs again exactly as it did.
//
// What a tick reads from outside: the controls the input step asks for (leaving and pausing
// released, jump and tuck held), the lean of the tick's poll (input/ride_controls.h: the mouse's
// movement with the keys' and the stick's), every read of the play clock,
// and the rider sprite height that the last drawn frame left. The random numbers a tick draws
// (snow and sprays) come from rand() reseeded at the start of every recorded or played tick.
#pragma once

#include <cstdint>

#include "datafiles/course_file.h"
#include "datafiles/replay_file.h"
#include "datafiles/tuning_vars.h"
#include "ride/play_world.h"

class CInput;

struct TickControls {
    bool escReleased = false;
    bool pReleased = false;
    bool leftHeld = false;
    bool rightHeld = false;
};

class RideTape {
public:
    enum class Mode { LIVE, RECORDING, PLAYING };

    // Start of a tick at the ride's input step: reseeds rand(), takes the sprite height from the
    // tape when playing, and returns the controls of the tick.
    TickControls startTick(const CInput& in, PlayWorld& world);
    // Start of the world update. A tick whose input step went to another state (the run began
    // inside it) starts here, without controls.
    void startUpdate(const CInput& in, PlayWorld& world);
    // Playing: the next tick on the tape has no input step.
    bool nextTickUpdateOnly() const;
    // The lean of this tick, as horizontal mouse movement.
    int32_t mouseDX(const CInput& in) const;
    // Every read of the play clock made by a tick goes through here.
    int32_t clock();

    // Recording. Storage for an hour of riding is taken here, so ticks allocate nothing after it.
    void beginRecording(const PlayWorld& world, const TuningVars& tuning, const CourseArrays& course, uint32_t seed);
    // Ends the recording and fills `out` with the whole run; false when nothing was recorded or
    // the run was too long to keep.
    bool endRecording(const PlayWorld& world, Replay& out);

    // Playback of `replay` (which must outlive it) on a world already at its run start.
    void beginPlayback(const Replay& replay);
    void endPlayback();
    bool playingBack() const { return mode == Mode::PLAYING; }
    // Playing: the recorded ticks are all used.
    bool tapeFinished() const;
    // Playing: ticks started so far.
    uint32_t ticksStarted() const { return tick; }

    // Playing: the clock time that passed outside the ride as the recording tells it. Each stored
    // read is measured from the clock just before it (the read before, or what the ride itself
    // set: the run start, a pause), so what the ride does to its clock is left out and what
    // remains is the time the recording claims went by.
    struct OutsideClock {
        int64_t passed = 0;              // hundredths, from the run start to the latest read
        int64_t passedAtTickStart = 0;   // the same up to the start of the latest tick
        bool wentBack = false;           // some stored read is earlier than the clock before it
        uint32_t wentBackTick = 0;       // the first tick with such a read
    };
    const OutsideClock& outsideClock() const { return outside; }

    // The course was completed at this clock value (the time a best time is made of).
    void noteCompletion(int32_t clockValue) { completionClock = clockValue; completed = true; }
    // What the run came to: its counters, and its time (the completion time of a completed run,
    // otherwise the clock as the last tick read it).
    ReplaySummary summarize(const PlayWorld& world) const;

    Mode currentMode() const { return mode; }
    // The play clock value the tape last handed out (the run's time at its end).
    int32_t lastClock() const { return currentClock; }
    // Bytes taken for recording at the start of a run.
    size_t reservedBytes() const;

private:
    TickControls begin(const CInput& in, PlayWorld& world, bool inputStep);
    // Playing: a stored read about to replace the clock.
    void noteStoredRead(int32_t value, uint32_t atTick);

    Mode mode = Mode::LIVE;
    Replay recording;              // the run being recorded
    const Replay* playback = nullptr;
    bool overflowed = false;       // the recorded run grew past the longest kept
    uint32_t tick = 0;             // ticks started in this run
    uint32_t readsThisTick = 0;
    bool tickOpen = false;         // a tick was started by the input step and its update is to come
    uint32_t nextStep = 0;         // playing: the next clock step to apply
    int32_t currentClock = 0;
    int32_t currentMouseDX = 0;
    int focusLossesSeen = 0;       // the window's losses of focus already acted on
    uint32_t seed = 0;
    bool completed = false;
    int32_t completionClock = 0;
    OutsideClock outside;
};

RideTape& rideTape();

// The random seed of one tick of a run: the same for recording and playback.
uint32_t tickSeed(uint32_t runSeed, uint32_t tick);
