/*
 * Holds the single instance of a state whose every hook does nothing.
 */
#include "screens/menu_state.h"

namespace {
CStateMenu menuInstance;
}

CStateMenu& menuState() { return menuInstance; }
