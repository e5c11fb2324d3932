/*
 * Loads the play screen's pictures, sounds and fonts. restorePlayPictures reloads only the picture
 * set.
 */
#include "view/play_assets.h"

#include "assets/asset_registry.h"

namespace {
const char* const PLAY_PICTURES = "bitmap-level";
}

void loadPlayAssets() {
    bitmapRegistry().loadSet(PLAY_PICTURES);
    soundRegistry().init();
    soundRegistry().load();
    fontRegistry().init();
    fontRegistry().load();
}

void restorePlayPictures() { bitmapRegistry().loadSet(PLAY_PICTURES); }
