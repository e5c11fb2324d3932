// The game's sixteen sound effects, each made from scratch by a small recipe.
#pragma once

#include <string>
#include <vector>

namespace snd {

constexpr int kEffectRate = 44100;

struct EffectRecipe {
    const char* file;  // file name without extension, as named in sfx-1.hmd
    const char* tag;   // the game's key for it
    std::vector<float> (*make)();
};

const std::vector<EffectRecipe>& effectRecipes();

}  // namespace snd
