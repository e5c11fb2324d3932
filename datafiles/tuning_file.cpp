// PLACEHOLDER until the tuning loader lands.
#include "datafiles/tuning_vars.h"
#include "states/play_state.h"

int loadTuningFile(TuningVars&, const char*, int) { return 1; }
int loadPlayTuning(CStatePlay&, int) { return 1; }
