// PLACEHOLDER until the world queries land.
#include "states/play_state.h"

int32_t CStatePlay::groundHeightAt(int32_t) const { return 0; }
fixed CStatePlay::slopeAngleAt(int32_t, int32_t) const { return 0; }
void CStatePlay::placeSkier() {}
void CStatePlay::resetWorld() {}
