#include "pages/page_loop.h"

#include "pages/page_keys.h"

#include <cstdlib>

#include "audio/audio.h"
#include "core/close_button.h"
#include "engine/engine.h"
#include "core/system_driver.h"
#include "input/input.h"

namespace {

// The pages are static apart from a swaying hint, so a pass every 10 ms is plenty; it keeps the
// loop off a whole core and still samples the controls far faster than anyone presses.
constexpr unsigned int PASS_MILLISECONDS = 10;

}  // namespace

PageStep runPage(const std::function<PageStep()>& step) {
    SystemDriver& system = systemDriver();
    CInput& in = input();
    for (;;) {
        pollInput(in);
        serviceAudio(audio());
        quitIfCloseRequested();
        const PageStep outcome = step();
        if (outcome == PageStep::CLOSE_BY_ESC) waitForEscRelease();
        if (outcome != PageStep::STAY) return outcome;
        system.rest(PASS_MILLISECONDS);
    }
}

void quitGame() {
    if (CEngine* engine = engineInstance()) engine->shutdown();
    std::exit(0);
}

void quitIfCloseRequested() {
    if (closeRequested()) quitGame();
}

void waitForEscRelease() {
    SystemDriver& system = systemDriver();
    CInput& in = input();
    do {
        system.rest(PASS_MILLISECONDS);
        pollInput(in);
        serviceAudio(audio());
    } while (queryAction(in, pagekeys::ESC_HELD) && !closeRequested());
}
