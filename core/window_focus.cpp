/*
 * An atomic count of focus losses, bumped by the library's switch-out callback and read by game
 * code.
 */
#include "core/window_focus.h"

#include <allegro.h>

#include <atomic>

namespace {
std::atomic<int> losses{0};
void onSwitchOut() { noteWindowFocusLost(); }
}  // namespace

void watchWindowFocus() { set_display_switch_callback(SWITCH_OUT, onSwitchOut); }
int windowFocusLosses() { return losses.load(); }
void noteWindowFocusLost() { losses.fetch_add(1); }
