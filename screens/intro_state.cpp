// The title screen.
#include "screens/intro_state.h"

#include "assets/asset_registry.h"
#include "audio/audio.h"
#include "core/display.h"
#include "engine/engine.h"
#include "input/input.h"
#include "screens/play_state.h"

namespace {
// The single title state, reached only through introState().
CStateIntro introInstance;
}

CStateIntro& introState() { return introInstance; }

// Loads the menu bitmaps and flushes the audio frame before song 4 starts, so no queued sound from
// an earlier state plays over the title.
void CStateIntro::init() {
    bitmapRegistry().setDefinition("bitmap-menu");
    bitmapRegistry().load();
    finishAudioFrame(audio());
    audio().selectSong(4);
}

// Unloads the bitmaps that init loaded.
void CStateIntro::cleanup() { bitmapRegistry().unload(); }

void CStateIntro::resume() { finishAudioFrame(audio()); }

// Esc acts on release and quits. Space or a left click acts on press, queues the anvil and enters
// the play state, whose init carries that sound over.
void CStateIntro::handleInput(CEngine* engine) {
    CInput& in = input();
    pollInput(in);
    if (queryAction(in, {DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_RELEASED})) engine->quit();
    if (queryAction(in, {DEVICE_KEYBOARD, SLOT_SPACE, CONTROL_JUST_PRESSED}) ||
        queryAction(in, {DEVICE_MOUSE, MOUSE_LEFT, CONTROL_JUST_PRESSED})) {
        queueSound(audio(), "ANVIL_SFX");
        engine->changeState(&playState());
    }
}

// Each frame clears to black, draws the title at the origin and presents.
void CStateIntro::draw(CEngine*) {
    CDisplay& screenDisplay = display();
    clear_to_color(screenDisplay.backBuffer, makecol(0, 0, 0));
    drawSpriteByTag(screenDisplay.backBuffer, "TITLE_IMG", 0, 0);
    screenDisplay.present();
}
