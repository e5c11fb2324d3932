/*
 * Keeps the close-button press in one atomic flag, set from the library's callback and read or
 * cleared by the game's loops.
 */
#include "core/close_button.h"

#include <allegro.h>

#include <atomic>

namespace {
std::atomic<bool> closePressed{false};
void onCloseButton() { closePressed = true; }
}  // namespace

void installCloseButton() { set_close_button_callback(onCloseButton); }
bool closeRequested() { return closePressed; }
void requestClose() { closePressed = true; }
void clearCloseRequest() { closePressed = false; }
