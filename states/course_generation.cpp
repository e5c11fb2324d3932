// PLACEHOLDER until course generation lands.
#include "states/play_state.h"

int CStatePlay::generateCourse() { return 1; }
void CStatePlay::loadCourseFile() {}
