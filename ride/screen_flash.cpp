#include "ride/screen_flash.h"

#include <allegro.h>

#include "core/system_driver.h"
#include "options/play_options.h"

namespace {

struct FlashLook {
    int red, green, blue;
    unsigned int waitMilliseconds;
};

FlashLook lookOf(ScreenFlash flash) {
    switch (flash) {
    case ScreenFlash::CRASH:
        return {255, 255, 255, 50};
    case ScreenFlash::ROCK:
        return {0, 0, 0, 50};
    case ScreenFlash::CATCH:
        break;
    }
    return {255, 0, 0, 300};
}

// A soft flash colours only a band around the screen's edges.
constexpr int SOFT_FLASH_BAND = 24;

}  // namespace

void flashScreen(ScreenFlash flash) {
    const FlashLook look = lookOf(flash);
    SystemDriver& system = systemDriver();
    const int colour = makecol(look.red, look.green, look.blue);
    switch (playOptions().flashes) {
    case FlashStyle::ON:
        system.fillScreen(colour);
        break;
    case FlashStyle::SOFT:
        system.fillScreenEdges(colour, SOFT_FLASH_BAND);
        break;
    case FlashStyle::OFF:
        break;
    }
    // The wait is the ride's, whatever is shown: a run and its replay keep their time.
    system.rest(look.waitMilliseconds);
}
