// PLACEHOLDER until obstacles land.
#include "states/play_state.h"

void CStatePlay::testObjects(int) {}
