#include "pages/help_page.h"

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "core/display.h"
#include "core/system_driver.h"
#include "input/input.h"
#include "pages/page_loop.h"

using namespace pagekeys;

void showHelpPage() {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();

    screen.setCursorVisible(0);
    setMouseCapture(in, 1);
    BITMAP* buffer = screen.backBuffer;
    blitByTag(buffer, "HELP_IMG", 0, 0, 0, 0, system.screenWidth(), system.screenHeight());
    // The selection's keys for the player's own courses, beside the title.
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    ttf_textprintf_right_aa(buffer, body, buffer->w - 24, 22, 0, "F4  Course editor");
    ttf_textprintf_right_aa(buffer, body, buffer->w - 24, 48, 0, "F5  Your courses");
    screen.present();
    runPage([&] {
        if (queryAction(in, F1_PRESSED) || queryAction(in, LEFT_PRESSED)) return PageStep::CLOSE;
        if (queryAction(in, ESC_PRESSED)) return PageStep::CLOSE_BY_ESC;
        if (queryAction(in, SPACE_PRESSED) || queryAction(in, ENTER_PRESSED)) return PageStep::CLOSE;
        return PageStep::STAY;
    });
    screen.setCursorVisible(1);
    setMouseCapture(in, 0);
    // The closing key is now held rather than just pressed, so the selection does not act on it.
    pollInput(in);
}
