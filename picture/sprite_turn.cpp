/*
 * Turns sprites through the bitmap's own pivot_scaled_sprite_flip at scale 1.0 (0x10000),
 * unflipped, with whole-pixel positions made 16.16 by toFixed.
 */
#include "picture/sprite_turn.h"

#include "base/safe_math.h"

void turnSpriteFixed(BITMAP* dest, BITMAP* sprite, fixed x, fixed y, fixed cx, fixed cy, fixed angle) {
    if (!dest || !sprite) return;
    dest->vtable->pivot_scaled_sprite_flip(dest, sprite, x, y, cx, cy, angle, 0x10000, FALSE);
}

void turnSprite(BITMAP* dest, BITMAP* sprite, int x, int y, int cx, int cy, fixed angle) {
    turnSpriteFixed(dest, sprite, toFixed(x), toFixed(y), toFixed(cx), toFixed(cy), angle);
}

void turnSpriteAboutMiddle(BITMAP* dest, BITMAP* sprite, int x, int y, fixed angle) {
    if (!sprite) return;
    // Half the size in 16.16: a width of 33 gives 16.5, so the pivot falls between pixels.
    const fixed halfW = sprite->w << 15, halfH = sprite->h << 15;
    turnSpriteFixed(dest, sprite, toFixed(x) + halfW, toFixed(y) + halfH, halfW, halfH, angle);
}
