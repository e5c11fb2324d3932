// PLACEHOLDER until the play screen lands.
#include "states/play_state.h"

void CStatePlay::draw(CEngine*) {}
