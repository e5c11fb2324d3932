// The optional frame cap. Uncapped, the main loop redraws as fast as it can; with a cap it rests
// between frames instead of spinning. The logic ticks are counted by the timer thread whatever
// the loop does, and every due tick still runs before the next frame, so a cap changes how often
// the ride is drawn, never the ride.
#pragma once

#include <cstdint>

class FramePacer {
public:
    // framesPerSecond 0 (or less): no cap.
    explicit FramePacer(int framesPerSecond = 0);

    int cap() const { return framesPerSecond; }
    // Called after each frame with the time in microseconds; returns how many whole milliseconds
    // to rest before the next one (0 when it is due already or when there is no cap).
    unsigned int restAfterFrame(int64_t nowMicroseconds);

private:
    int framesPerSecond;
    int64_t period = 0;        // microseconds per frame
    int64_t nextFrame = -1;    // when the next frame is due; -1 before the first frame
};
