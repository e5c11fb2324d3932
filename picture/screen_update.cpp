#include "picture/screen_update.h"

#include <allegro.h>

#if defined(ALLEGRO_UNIX) && defined(ALLEGRO_WITH_XWINDOWS)
#include <xalleg.h>
#define GD_X11_SCREEN 1
#endif

bool screenTakesDirectWrites() {
#if defined(GD_X11_SCREEN)
    return screen && gfx_driver && (gfx_driver->id == GFX_XWINDOWS || gfx_driver->id == GFX_XWINDOWS_FULLSCREEN) &&
           is_linear_bitmap(screen) && _xwin_window_redrawer;
#else
    return false;
#endif
}

void sendScreenRect(int x, int y, int w, int h) {
#if defined(GD_X11_SCREEN)
    // What the library itself does when the window is exposed: converts the rectangle if the
    // screen's format is not the server's, then puts it on the window.
    XLOCK();
    _xwin_window_redrawer(x, y, w, h);
    XUNLOCK();
#else
    (void)x;
    (void)y;
    (void)w;
    (void)h;
#endif
}
