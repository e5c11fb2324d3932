// The game draws its random numbers from rand(). A test program that calls these functions gets
// the rand() and srand() of tests/support/scripted_rand.cpp: they draw from the C library's
// random(), exactly as its own rand() does (same seeds, same numbers), count every draw, and can be
// told what the next draws return. A test then states what a draw leads to as fixed values, and
// sees how many draws were made and in which order, without copying the game's formulas.
#pragma once

#include <vector>

// The next draws return these values in order; after them the last one repeats when
// repeatLast is set, or the ordinary sequence resumes. Also resets the draw count.
void scriptRand(std::vector<int> values, bool repeatLast = false);
// Back to the ordinary sequence, with the draw count reset.
void unscriptRand();
// Draws made since the last scriptRand, unscriptRand or srand.
long randDraws();
