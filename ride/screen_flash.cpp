#include "ride/screen_flash.h"

#include <allegro.h>

#include "core/system_driver.h"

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

}  // namespace

void flashScreen(ScreenFlash flash) {
    const FlashLook look = lookOf(flash);
    SystemDriver& system = systemDriver();
    system.fillScreen(makecol(look.red, look.green, look.blue));
    system.rest(look.waitMilliseconds);
}
