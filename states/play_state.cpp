// PLACEHOLDER until the selection screen lands: entering the play state goes back to the title.
#include "states/play_state.h"

#include "core/engine.h"
#include "states/intro_state.h"

namespace { CStatePlay playInstance; }
CStatePlay& playState() { return playInstance; }
void CStatePlay::init() { world.leaveRequested = 1; }
void CStatePlay::cleanup() {}
void CStatePlay::runSelectionScreen() {}
void CStatePlay::showHelpPage() {}
