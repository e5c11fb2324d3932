#include "engine/frame_pacer.h"

FramePacer::FramePacer(int fps) : framesPerSecond(fps > 0 ? fps : 0) {
    if (framesPerSecond > 0) period = 1000000 / framesPerSecond;
}

unsigned int FramePacer::restAfterFrame(int64_t now) {
    if (framesPerSecond == 0) return 0;
    if (nextFrame < 0) {
        nextFrame = now + period;
    } else if (now >= nextFrame) {
        nextFrame += period;
        // A frame that ran long (course building, a stalled machine) starts the schedule afresh
        // rather than drawing a burst of frames to catch up.
        if (nextFrame <= now) nextFrame = now + period;
    }
    // Rounded up: waking a little late keeps to the schedule, waking early would draw twice.
    return static_cast<unsigned int>((nextFrame - now + 999) / 1000);
}
