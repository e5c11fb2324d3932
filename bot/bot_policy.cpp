#include "bot/bot_policy.h"

#include <cmath>

#include "base/safe_math.h"
#include "bot/rider_sight.h"
#include "ride/ride.h"

TickInput BotPolicy::decide(const Ride& play) {
    const PlayWorld& w = play.world;
    const TuningVars& t = play.tuning;
    TickInput in;
    const int section = sectionAt(play, leadPointX(play));

    // Lean the body toward the slope a little ahead: a body that matches the board keeps speed
    // on the ground and lands cleanly.
    const float target = sectionAngle(play, section + 1);
    if (t.cvar_inputDampen != 0 && std::isfinite(t.cvar_inputDampen)) {
        float dx = (target - w.steerAngle) / t.cvar_inputDampen;
        if (dx > 60) dx = 60;
        if (dx < -60) dx = -60;
        in.mouseDX = truncToInt(dx);
    }

    // Jump a rock or a bush that is a few sections ahead; hold the button long enough for the
    // jump to start (it takes effect on the second tick held), then let go so the next can come.
    // Trees are passed tucked: a crouched rider slips under the canopy.
    bool treeAhead = false;
    const int look = jumpLookAhead(w.skierSpeed);
    if (jumpHold > 0) {
        in.left = true;
        --jumpHold;
    }
    for (int s = section + 1; s <= section + look && s < COURSE_POINTS; ++s) {
        if (s < 0) continue;
        const int32_t object = play.course.courseObject[s];
        if ((object == OBJECT_ROCK || object == OBJECT_BUSH) && jumpHold == 0 && !in.left) {
            jumpHold = 2;
            in.left = true;
        }
        if (object == OBJECT_TREE && s <= section + 2) treeAhead = true;
    }
    if (section >= 0 && section < COURSE_POINTS && play.course.courseObject[section] == OBJECT_TREE) treeAhead = true;

    // Tuck where the course falls away or a tree is close; stand up on rises.
    in.right = treeAhead || target > 2.0f;
    return in;
}
