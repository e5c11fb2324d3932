// PLACEHOLDER until the play state lands: entering it goes straight back to the title.
#include "states/play_state.h"

#include "core/engine.h"
#include "states/intro_state.h"

namespace { CStatePlay playInstance; }
CStatePlay& playState() { return playInstance; }
void CStatePlay::init() { world.leaveRequested = 1; }
void CStatePlay::cleanup() {}
void CStatePlay::runSelectionScreen() {}
void CStatePlay::showHelpPage() {}
void CStatePlay::handleInput(CEngine* engine) {
    if (world.leaveRequested) engine->changeState(&introState());
}
void CStatePlay::update(CEngine*) {}
void CStatePlay::draw(CEngine*) {}
void CStatePlay::skierStep() {}
void CStatePlay::testObjects(int) {}
void CStatePlay::moveMonster() {}
void CStatePlay::monsterSounds() {}
