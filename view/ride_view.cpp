#include "view/ride_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <allegro.h>
#include <allegro/internal/aintern.h>   // _drawing_mode

#include "assets/asset_registry.h"
#include "picture/sprite_turn.h"
#include "assets/ttf.h"
#include "core/display.h"
#include "core/play_clock.h"
#include "base/safe_math.h"
#include "core/system_driver.h"
#include "course/course_math.h"
#include "datafiles/records.h"
#include "effects/effect_layer.h"
#include "ride/ride.h"
#include "ride/rider.h"
#include "view/ghost_view.h"

namespace {

// The library's polygon filler keeps x in 14 bits and walks every scanline from the top vertex,
// so ground segments reaching further than this past the screen are filled column by column.
constexpr int64_t POLYGON_MARGIN = 4096;

void drawSprite(BITMAP* dest, BITMAP* sprite, int64_t x, int64_t y) {
    if (sprite) draw_sprite(dest, sprite, screenCoord(x), screenCoord(y));
}

// Stands the sprite on (x, y) by the middle of its bottom edge and turns it about that point.
// Course files and tuning files can put the ground and the sprites anywhere: sprite positions go
// through screenCoord.
void drawStanding(BITMAP* dest, BITMAP* sprite, int64_t x, int64_t y, fixed angle) {
    if (sprite) turnSprite(dest, sprite, screenCoord(x), screenCoord(y), sprite->w / 2, sprite->h, coursemath::wholeAngle(angle));
}

// rectfill as the library does it (corners in either order, clipped to the clip rectangle),
// with the rows of a 16-bit memory bitmap written whole: the snow below the ground line covers
// about half the screen every frame, and the library's own fill goes a pixel at a time.
void fillRect(BITMAP* dest, int x1, int y1, int x2, int y2, int colour) {
    if (!is_memory_bitmap(dest) || bitmap_color_depth(dest) != 16 || !dest->clip || _drawing_mode != DRAW_MODE_SOLID) {
        rectfill(dest, x1, y1, x2, y2, colour);
        return;
    }
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    x1 = std::max(x1, dest->cl);
    x2 = std::min(x2, dest->cr - 1);
    y1 = std::max(y1, dest->ct);
    y2 = std::min(y2, dest->cb - 1);
    if (x1 > x2 || y1 > y2) return;
    const uint16_t pixel = static_cast<uint16_t>(colour);
    const size_t count = static_cast<size_t>(x2 - x1 + 1);
    for (int y = y1; y <= y2; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(dest->line[y]) + x1;
        if ((pixel >> 8) == (pixel & 0xff)) {
            std::memset(row, pixel & 0xff, count * sizeof(uint16_t));   // white, black
        } else {
            std::fill(row, row + count, pixel);
        }
    }
}

// The snow under the line from (x0, ya) to (x1, yb), down to the bottom of the screen.
void drawGround(BITMAP* dest, int64_t x0, int64_t x1, int64_t ya, int64_t yb, bool falling, int w, int h, int colour) {
    const bool nearScreen = x0 >= -POLYGON_MARGIN && x1 <= w + POLYGON_MARGIN && ya >= -POLYGON_MARGIN &&
                            ya <= h + POLYGON_MARGIN && yb >= -POLYGON_MARGIN && yb <= h + POLYGON_MARGIN;
    if (nearScreen) {
        const int ix0 = static_cast<int>(x0), ix1 = static_cast<int>(x1);
        const int iya = static_cast<int>(ya), iyb = static_cast<int>(yb);
        if (falling) {
            triangle(dest, ix0, iya, ix0, iyb, ix1, iyb, colour);
            fillRect(dest, ix0, iyb, ix1, h, colour);
        } else {
            triangle(dest, ix0, iya, ix1, iyb, ix1, iya, colour);
            fillRect(dest, ix0, iya, ix1, h, colour);
        }
        return;
    }
    const int64_t first = x0 < 0 ? 0 : x0;
    const int64_t last = x1 > w - 1 ? w - 1 : x1;
    const int64_t span = x1 - x0;
    for (int64_t x = first; x <= last; ++x) {
        int64_t y = span > 0 ? ya + (yb - ya) * (x - x0) / span : ya;
        if (y > h) continue;
        if (y < 0) y = 0;
        vline(dest, static_cast<int>(x), static_cast<int>(y), h, colour);
    }
}

const int32_t* courseRecords(int32_t courseNumber) {
    if (courseNumber < 1 || courseNumber > RECORD_COURSES) return nullptr;
    return records().values[courseNumber - 1];
}

// The pause and results overlay; all of it in black.
void drawOverlay(BITMAP* buffer, const Ride& ride, int w, int h) {
    const PlayWorld& world = ride.world;
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    const bool paused = world.pauseStamp != 0;
    if (!paused) {
        ttf_textprintf_centre_aa(buffer, body, w / 2, h / 2 - 10, 0, "(Press 'P' for Pause to review this any time)");
    } else {
        const int dx = 4 - (rand() % 8);
        const int dy = 4 - (rand() % 8);
        ttf_textprintf_centre_aa(buffer, fontRegistry().get("ANKLE_HG_TTF"), w / 2 + dx, h / 2 + dy - 25, 0, "Paused");
    }

    if (world.practiceMode) {
        ttf_textprintf_centre_aa(buffer, body, w / 2, h / 2 + 50, 0, "To set Records you must play in DoziVar mode!");
        return;
    }

    const double time = (paused ? world.pauseStamp : PlayClock::now()) / 100.0f;
    const int32_t lives = wrapSub(world.livesLeft, 1);
    // An own course has a best time only, shown above the run's own figures.
    const int32_t* best = ride.own.active ? nullptr : courseRecords(world.courseNumber);
    if (ride.own.active && ride.own.bestTime != -1) {
        ttf_textprintf_centre_aa(buffer, body, w / 2, h / 2 + 25, 0, "Best Time on %s: %.1f sec", ride.own.name.c_str(),
                                 ride.own.bestTime / 100.0);
    }
    if (!best || best[RECORD_BEST_TIME] == -1) {
        const int x = w / 2;
        ttf_textprintf_centre_aa(buffer, body, x, h / 2 + 50, 0, "Your Time: %.1f sec", time);
        ttf_textprintf_centre_aa(buffer, body, x, h / 2 + 75, 0, "Your Lives: %i", lives);
        ttf_textprintf_centre_aa(buffer, body, x, h / 2 + 100, 0, "Your Times Caught: %i", world.caughtCount);
        ttf_textprintf_centre_aa(buffer, body, x, h / 2 + 125, 0, "Your Collisions: %i", world.collisionCount);
        ttf_textprintf_centre_aa(buffer, body, x, h / 2 + 150, 0, "Your Crashes: %i", world.crashCount);
    } else {
        const int right = w / 2 - 20;
        ttf_textprintf_right_aa(buffer, body, right, h / 2 + 50, 0, "Best Time: %.1f sec",
                                static_cast<double>(best[RECORD_BEST_TIME] / 100.0f));
        ttf_textprintf_right_aa(buffer, body, right, h / 2 + 75, 0, "Most Lives: %i", wrapSub(best[RECORD_MOST_LIVES], 1));
        ttf_textprintf_right_aa(buffer, body, right, h / 2 + 100, 0, "Fewest Times Caught: %i", best[RECORD_FEWEST_CAUGHT]);
        ttf_textprintf_right_aa(buffer, body, right, h / 2 + 125, 0, "Fewest Collisions: %i", best[RECORD_FEWEST_COLLISIONS]);
        ttf_textprintf_right_aa(buffer, body, right, h / 2 + 150, 0, "Fewest Crashes: %i", best[RECORD_FEWEST_CRASHES]);
        const int left = w / 2 + 20;
        ttf_textprintf_aa(buffer, body, left, h / 2 + 50, 0, "Your Time: %.1f sec", time);
        ttf_textprintf_aa(buffer, body, left, h / 2 + 75, 0, "Your Lives: %i", lives);
        ttf_textprintf_aa(buffer, body, left, h / 2 + 100, 0, "Your Times Caught: %i", world.caughtCount);
        ttf_textprintf_aa(buffer, body, left, h / 2 + 125, 0, "Your Collisions: %i", world.collisionCount);
        ttf_textprintf_aa(buffer, body, left, h / 2 + 150, 0, "Your Crashes: %i", world.crashCount);
    }
    ttf_textprintf_centre_aa(buffer, body, w / 2, h / 2 + 200, 0, "Records are only updated upon course completion.");
}

// The ground from the camera's first course point to the screen's right edge, and its objects:
// tree backs and checkpoints behind the snow, rocks, bushes and tree fronts before it.
void drawCourseStretch(BITMAP* buffer, const Ride& ride, int w, int h) {
    const PlayWorld& world = ride.world;
    const TuningVars& tuning = ride.tuning;
    const CourseArrays& course = ride.course;
    const CAssetBitmap& bitmaps = bitmapRegistry();
    const int32_t shift = coursemath::usableShift(tuning.sectionShift());
    const int64_t spacing = int64_t{1} << shift;
    const int64_t cameraX = world.cameraXi;
    const int64_t cameraY = world.cameraYi;
    int64_t first = cameraX >> shift;
    if (first < 0) first = 0;
    int64_t last = (spacing + cameraX + w) >> shift;
    if (last > COURSE_POINTS - 1) last = COURSE_POINTS - 1;

    BITMAP* const rock = bitmaps.get("ROCK_IMG");
    BITMAP* const bush = bitmaps.get("BUSH_IMG");
    BITMAP* const treeBack = bitmaps.get("TREE_BG_IMG");
    BITMAP* const treeFront = bitmaps.get("TREE_FG_IMG");
    BITMAP* const checkpoint = bitmaps.get("CHECKPOINT_IMG");
    BITMAP* const checkpointHit = bitmaps.get("CHECKPOINT_HIT_IMG");
    const int white = makecol(255, 255, 255);
    const int64_t rockTop = tuning.cvar_objectsRockHeightTop;
    const int64_t bushTop = tuning.cvar_objectsBushHeightTop;
    const int64_t treeTop = tuning.cvar_objectsTreeHeightTop;

    for (int64_t i = first; i < last; ++i) {
        const int64_t x0 = (first << shift) - cameraX + (i - first) * spacing;
        const int64_t x1 = x0 + spacing;
        const int32_t heightA = course.courseHeight[i];
        const int32_t heightB = course.courseHeight[i + 1];
        const int64_t ya = heightA - cameraY;
        const int64_t yb = heightB - cameraY;
        const int64_t ymid = (ya + yb) >> 1;
        const int32_t object = course.courseObject[i];

        if (object == OBJECT_TREE) drawSprite(buffer, treeBack, x0, ymid - treeTop);
        if (object == OBJECT_CHECKPOINT) drawSprite(buffer, i > world.restartPoint ? checkpoint : checkpointHit, x0, ymid - treeTop);

        drawGround(buffer, x0, x1, ya, yb, heightA < heightB, w, h, white);

        if (object == OBJECT_ROCK) drawSprite(buffer, rock, x0, ymid - rockTop);
        if (object == OBJECT_BUSH) drawSprite(buffer, bush, x0, ymid - bushTop);
        if (object == OBJECT_TREE) drawSprite(buffer, treeFront, x0, ymid - treeTop);
    }
}

// The rider, standing on its board or lying after a crash; drawn while the lead point's section
// lies on the course. The body's height is what the next tick's tree test reads.
void drawRider(BITMAP* buffer, Ride& ride, int w) {
    PlayWorld& world = ride.world;
    const CAssetBitmap& bitmaps = bitmapRegistry();
    const Rider& rider = riderFor(world.characterIsJuno);
    const int32_t shift = coursemath::usableShift(ride.tuning.sectionShift());
    const int32_t skierColumn = shiftRight(leadPoint(world, w), shift);
    if (skierColumn < 0 || skierColumn >= COURSE_POINTS) return;
    const int64_t sx = int64_t{world.skierXi} - world.cameraXi;
    const int64_t sy = int64_t{world.skierYi} - world.cameraYi;
    if (world.deathCountdown < 0) {
        BITMAP* body = bitmaps.get(bodyPicture(rider, world.tucking));
        if (body) world.skierSpriteHeight = body->h;
        drawStanding(buffer, body, sx, sy, world.bodyAngleFixed);
        drawStanding(buffer, bitmaps.get(rider.board), sx, sy, world.boardAngleFixed);
    } else {
        drawStanding(buffer, bitmaps.get(rider.fallen), sx, sy + 20, world.groundAngle);
    }
}

// Bottom left: the lives left beside the rider's icon, or the shaking "Practice".
void drawModeLabel(BITMAP* buffer, const PlayWorld& world, bool livesShown, int h) {
    const int black = makecol(0, 0, 0);
    ALFONT_FONT* headline = fontRegistry().get("ANKLE_HG_TTF");
    if (livesShown) {
        drawSpriteByTag(buffer, riderFor(world.characterIsJuno).lifeIcon, 20, h - 55);
        ttf_textprintf_aa(buffer, headline, 70, h - 55, black, "x%i", wrapSub(world.livesLeft, 1));
    } else {
        const int dx = 2 - (rand() % 4);
        const int dy = 2 - (rand() % 4);
        ttf_textprintf_aa(buffer, headline, 40 + dx, h - 55 + dy, black, "Practice");
    }
}

}  // namespace

void drawRideView(Ride& ride, const GhostSight* ghost) {
    PlayWorld& world = ride.world;
    if (world.leaveRequested) return;

    SystemDriver& system = systemDriver();
    CDisplay& screen = display();
    BITMAP* buffer = screen.backBuffer;
    const int w = system.screenWidth();
    const int h = system.screenHeight();
    const bool livesShown = world.practiceMode == 0;   // "DoziVar mode": lives, monster, records

    blitByTag(buffer, "BG_IMG", 0, 0, 0, 0, w, h);
    drawCourseStretch(buffer, ride, w, h);
    // The ghost goes behind everything of the live ride.
    if (ghost && ghost->pose) drawGhost(buffer, ride, *ghost->pose, ghost->juno);
    if (world.pauseStamp != 0 || (world.deathCountdown > 0 && livesShown)) drawOverlay(buffer, ride, w, h);
    drawRider(buffer, ride, w);

    if (livesShown && world.monsterStartTime < PlayClock::now()) {
        ride.monsterSounds();
        drawStanding(buffer, bitmapRegistry().get("MONSTER_IMG"), int64_t{world.monsterXi} - world.cameraXi,
                     int64_t{world.monsterYi} - world.cameraYi, world.monsterAngleFixed);
    }

    effectLayer().drawLayer(buffer);
    if (ghost && ghost->splitShown) drawSplit(buffer, ghost->split, w);
    drawModeLabel(buffer, world, livesShown, h);
    screen.present();
}

void drawCourseBackdrop(BITMAP* buffer, const Ride& ride) {
    blitByTag(buffer, "BG_IMG", 0, 0, 0, 0, buffer->w, buffer->h);
    drawCourseStretch(buffer, ride, buffer->w, buffer->h);
}
