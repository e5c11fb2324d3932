// The riding policies' own dice. A policy never draws from rand(): that stream belongs to the game
// (course building, sprays, the monster's voice), and a rider who took from it would change the
// course it rides. Same seed, same numbers, on every machine (no library distributions).
#pragma once

#include <cmath>
#include <cstdint>

class PolicyRandom {
public:
    explicit PolicyRandom(uint64_t seed = 0) : state(seed) {}

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // In [low, high).
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // In low..high, both included.
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<uint64_t>(high - low + 1));
    }
    bool chance(double p) { return uniform() < p; }
    // Standard normal (Box-Muller; one value a call, the second one is not kept).
    double normal() {
        const double u = 1.0 - uniform();   // (0, 1]: the log stays finite
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    uint64_t state;
};
