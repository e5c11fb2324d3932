// PLACEHOLDER until play input lands.
#include "core/engine.h"
#include "states/intro_state.h"
#include "states/play_state.h"

void CStatePlay::handleInput(CEngine* engine) {
    if (world.leaveRequested) engine->changeState(&introState());
}
