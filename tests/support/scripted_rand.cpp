/*
 * Stands in for the C library's rand() and srand(). Each rand() call is counted and returns the
 * next scripted value, then either the repeated last value or random(). srand() drops any script
 * before seeding random().
 */
#include "support/scripted_rand.h"

#include <cstdlib>
#include <deque>

namespace {
std::deque<int> scripted;
bool repeatScriptedLast = false;
int lastScripted = 0;
long draws = 0;
}  // namespace

void scriptRand(std::vector<int> values, bool repeatLast) {
    scripted.assign(values.begin(), values.end());
    // An empty script never repeats, so unscriptRand falls straight back to random().
    repeatScriptedLast = repeatLast && !values.empty();
    lastScripted = values.empty() ? 0 : values.back();
    draws = 0;
}

void unscriptRand() { scriptRand({}); }

long randDraws() { return draws; }

// The C library's rand() is random() cut to int, and srand() seeds random().
extern "C" int rand() noexcept {
    ++draws;
    if (!scripted.empty()) {
        const int v = scripted.front();
        scripted.pop_front();
        return v;
    }
    if (repeatScriptedLast) return lastScripted;
    return static_cast<int>(random());
}

extern "C" void srand(unsigned int seed) noexcept {
    unscriptRand();
    srandom(seed);
}
