/*
 * Draws a kept run's rider as a translucent pale-blue ghost and shows the split against it.
 * drawGhost composes the body and board, or the fallen picture, into a square scratch bitmap whose
 * centre is the pose's point. It then tints that picture and blends it onto the buffer at the
 * pose's offset from the live camera. splitText, splitColour and splitBox feed drawSplit, which
 * prints signed seconds in a 180 by 60 box centred at the top.
 */
#include "view/ghost_view.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "base/safe_math.h"
#include "course/course_math.h"
#include "picture/sprite_turn.h"
#include "ride/ride.h"
#include "ride/rider.h"

namespace {

// The ghost's look: its pictures washed toward this pale blue, then laid over the scene at this
// opacity (of 255), so it reads as a ghost on snow and sky alike and never hides the rider.
constexpr int TINT_R = 150, TINT_G = 200, TINT_B = 255;
constexpr int GHOST_OPACITY = 140;

int bigger(int a, int b) { return a > b ? a : b; }

// Half the side of a square that holds a sprite turned any way about its bottom middle.
int reach(const BITMAP* sprite) {
    if (!sprite) return 0;
    // The farthest a pixel can be from the bottom-middle pivot is the distance to a top corner,
    // with 2 pixels of slack. A 40 by 60 sprite gives ceil(hypot(20, 60)) = 64, plus 2 = 66.
    return static_cast<int>(std::ceil(std::hypot(sprite->w / 2.0, static_cast<double>(sprite->h)))) + 2;
}

void washToward(BITMAP* picture) {
    const int mask = bitmap_mask_color(picture);
    const int depth = bitmap_color_depth(picture);
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const int c = getpixel(picture, x, y);
            if (c == mask) continue;
            // Each channel is averaged with the tint; a red of 50 becomes (50 + 150) / 2 = 100.
            // Mask pixels are skipped so they stay transparent when blended.
            putpixel(picture, x, y,
                     makecol_depth(depth, (getr_depth(depth, c) + TINT_R) / 2, (getg_depth(depth, c) + TINT_G) / 2,
                                   (getb_depth(depth, c) + TINT_B) / 2));
        }
    }
}

}  // namespace

std::string splitText(int32_t hundredths) {
    // Widening before llabs keeps the most negative int32 in range. For example, -123 gives
    // "-1.23", 5 gives "+0.05" and 0 gives "0.00".
    const int64_t size = std::llabs(static_cast<int64_t>(hundredths));
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : (hundredths > 0 ? "+" : ""),
                  static_cast<long long>(size / 100), static_cast<long long>(size % 100));
    return text;
}

bool splitIsGood(int32_t hundredths) { return hundredths <= 0; }

int splitColour(int32_t hundredths) { return splitIsGood(hundredths) ? makecol(0, 160, 0) : makecol(210, 0, 0); }

SplitBox splitBox(int w) { return {w / 2 - 90, 14, w / 2 + 90, 74}; }

void drawGhost(BITMAP* buffer, const Ride& live, const RiderPose& pose, bool juno) {
    const CAssetBitmap& bitmaps = bitmapRegistry();
    const Rider& rider = riderFor(juno);
    BITMAP* body = bitmaps.get(bodyPicture(rider, pose.tucking));
    BITMAP* board = bitmaps.get(rider.board);
    BITMAP* fallen = bitmaps.get(rider.fallen);
    // The extra 20 leaves room for the fallen picture, drawn 20 pixels lower. An r of 20 or less
    // means no picture was found.
    const int r = bigger(bigger(reach(body), reach(board)), reach(fallen)) + 20;
    if (r <= 20) return;
    const int64_t sx = int64_t{pose.x} - live.world.cameraXi;
    const int64_t sy = int64_t{pose.y} - live.world.cameraYi;
    // Nothing to draw when the ghost stands off the screen.
    if (sx + r < 0 || sy + r < 0 || sx - r > buffer->w || sy - r > buffer->h) return;

    BITMAP* scratch = create_bitmap_ex(bitmap_color_depth(buffer), 2 * r, 2 * r);
    if (!scratch) return;
    clear_to_color(scratch, bitmap_mask_color(scratch));
    if (!pose.down) {
        if (body) turnSprite(scratch, body, r, r, body->w / 2, body->h, coursemath::wholeAngle(pose.bodyAngle));
        if (board) turnSprite(scratch, board, r, r, board->w / 2, board->h, coursemath::wholeAngle(pose.boardAngle));
    } else if (fallen) {
        turnSprite(scratch, fallen, r, r + 20, fallen->w / 2, fallen->h, coursemath::wholeAngle(pose.groundAngle));
    }
    washToward(scratch);
    // The blender's alpha sets the opacity that draw_trans_sprite uses. Mask pixels in the scratch
    // are not drawn at all.
    set_trans_blender(0, 0, 0, GHOST_OPACITY);
    draw_trans_sprite(buffer, scratch, screenCoord(sx - r), screenCoord(sy - r));
    destroy_bitmap(scratch);
}

void drawSplit(BITMAP* buffer, int32_t hundredths, int w) {
    const SplitBox box = splitBox(w);
    rectfill(buffer, box.x1, box.y1, box.x2, box.y2, makecol(255, 255, 255));
    rect(buffer, box.x1, box.y1, box.x2, box.y2, makecol(0, 0, 0));
    ttf_textprintf_centre_aa(buffer, fontRegistry().get("ANKLE_HG_TTF"), w / 2, box.y1 + 6, splitColour(hundredths), "%s",
                             splitText(hundredths).c_str());
}
