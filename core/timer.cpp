/*
 * Counts game ticks and hundredths of a second from library timer callbacks. The main loop
 * consumes the ticks one by one, while anyone may read the play clock.
 */
#include "core/timer.h"

#include <allegro.h>

#include "core/play_clock.h"
#include "core/system_driver.h"

std::atomic<int32_t> pendingTicks{0};
std::atomic<int32_t> PlayClock::value{0};

namespace {
// The callbacks run on the library's timer thread and only count.
void tickCallback() { pendingTicks.fetch_add(1); }
CTimer timerInstance;
}  // namespace

CTimer& gameTimer() { return timerInstance; }

// A CTimer member because only CTimer may call the play clock's private counter.
void CTimer::countHundredth() { PlayClock::countHundredth(); }

long CTimer::tickPeriod() { return BPS_TO_TIMER(TICKS_PER_SECOND); }
long CTimer::clockPeriod() { return MSEC_TO_TIMER(10); }

void CTimer::install() {
    systemDriver().installTimerCallback(tickCallback, tickPeriod());
    systemDriver().installTimerCallback(countHundredth, clockPeriod());
    // Zeroed after both callbacks are installed, so any count made during installation is
    // discarded.
    pendingTicks.store(0);
    PlayClock::set(0);
}

void CTimer::resetTicks() { pendingTicks.store(0); }
bool CTimer::hasPendingTick() const { return pendingTicks.load() > 0; }
void CTimer::consumeTick() { pendingTicks.fetch_sub(1); }
