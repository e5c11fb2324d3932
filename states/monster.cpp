// PLACEHOLDER until the monster lands.
#include "states/play_state.h"

void CStatePlay::moveMonster() {}
void CStatePlay::monsterSounds() {}
