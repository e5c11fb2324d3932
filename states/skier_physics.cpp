// PLACEHOLDER until the skier physics land.
#include "states/play_state.h"

void CStatePlay::update(CEngine*) {}
void CStatePlay::skierStep() {}
