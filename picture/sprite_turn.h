// Drawing a sprite turned about a point of its own. The library's pivot_sprite and rotate_sprite
// make their 16.16 arguments by shifting a negative position left, which is undefined; every
// turned sprite of the game goes through here instead, with the same values made by a defined
// shift.
#pragma once

#include <allegro.h>

// `sprite` with its point (cx, cy) put at (x, y) of `dest`, turned by `angle` (256 a turn); all
// positions in 16.16 fixed point, so a pivot may lie between pixels.
void turnSpriteFixed(BITMAP* dest, BITMAP* sprite, fixed x, fixed y, fixed cx, fixed cy, fixed angle);

// The same in whole pixels: pivot_sprite without its undefined shift.
void turnSprite(BITMAP* dest, BITMAP* sprite, int x, int y, int cx, int cy, fixed angle);

// `sprite` drawn with its top left corner at (x, y) and turned about its middle: rotate_sprite
// without its undefined shift.
void turnSpriteAboutMiddle(BITMAP* dest, BITMAP* sprite, int x, int y, fixed angle);
