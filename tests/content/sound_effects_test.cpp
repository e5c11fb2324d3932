// The built sound effects: every entry of sfx-1.hmd loads through Allegro's own WAV loader (the
// one the game uses) and is a short, audible, click-free 16-bit sample with headroom.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_registry.h"
#include "base/paths.h"
#include "support/temp_dir.h"

namespace {

struct SfxEntry {
    std::string section, tag, path;
};

// Reads the definition the way the registry does: guidelines, numbered asset keys, tags.
std::vector<SfxEntry> readSfxDefinition(const std::string& file) {
    std::vector<SfxEntry> entries;
    push_config_state();
    set_config_file(file.c_str());
    std::string type = get_config_string("guidelines", "type", "unknown");
    std::string dir = get_config_string("guidelines", "assetdir", "");
    std::string ext = get_config_string("guidelines", "defaultext", "xxx");
    EXPECT_EQ(type, "sound");
    for (int n = 1;; ++n) {
        std::string key = "asset" + std::to_string(n);
        std::string section = get_config_string("guidelines", key.c_str(), "___");
        if (section == "___") break;
        std::string tag = get_config_string(section.c_str(), "tag", "___");
        std::string override = get_config_string(section.c_str(), "filenameoverride", "");
        std::string sectionExt = get_config_string(section.c_str(), "ext", ext.c_str());
        entries.push_back({section, tag, dir + "\\" + (override.empty() ? section : override) + "." + sectionExt});
    }
    pop_config_state();
    return entries;
}

struct Level {
    double peak = 0.0;   // fraction of full scale
    double rms = 0.0;
    double first = 0.0;  // |first sample|, fraction of full scale
    double last = 0.0;
};

// Allegro keeps 16-bit samples unsigned, centred on 0x8000.
Level measure(const SAMPLE* s) {
    const uint16_t* data = static_cast<const uint16_t*>(s->data);
    Level l;
    double sum = 0.0;
    for (unsigned long i = 0; i < s->len; ++i) {
        double v = (static_cast<int>(data[i]) - 32768) / 32768.0;
        l.peak = std::max(l.peak, std::fabs(v));
        sum += v * v;
    }
    l.rms = std::sqrt(sum / s->len);
    l.first = std::fabs((static_cast<int>(data[0]) - 32768) / 32768.0);
    l.last = std::fabs((static_cast<int>(data[s->len - 1]) - 32768) / 32768.0);
    return l;
}

const char* const kGameKeys[] = {"ANVIL_SFX",      "BUMP_SFX",        "WIND_SFX",        "AIRTIME_SFX",
                                 "LANDING_SFX",    "POOF_SFX",        "CHECKPOINT_SFX",  "J_DIE_SFX",
                                 "T_DIE_SFX",      "J_PAIN_SFX",      "T_PAIN_SFX",      "ROAR1_SFX",
                                 "ROAR2_SFX",      "MONSTERS_SFX",    "SCREAM_JUNO_SFX", "SCREAM_TALI_SFX"};

TEST(SoundEffects, DefinitionNamesEveryKeyTheGameAsksForOnce) {
    std::vector<SfxEntry> entries = readSfxDefinition(builtDataDir() + "/sfx-1.hmd");
    std::multiset<std::string> tags;
    for (const SfxEntry& e : entries) tags.insert(e.tag);
    for (const char* key : kGameKeys) EXPECT_EQ(tags.count(key), 1u) << key;
    EXPECT_EQ(entries.size(), std::size(kGameKeys));
}

TEST(SoundEffects, EveryEffectLoadsAsShortAudible16BitSampleWithHeadroom) {
    std::vector<SfxEntry> entries = readSfxDefinition(builtDataDir() + "/sfx-1.hmd");
    ASSERT_FALSE(entries.empty());
    // The definition's paths start at data\, which sits in the build folder.
    std::string root = std::filesystem::path(builtDataDir()).parent_path().string();
    for (const SfxEntry& e : entries) {
        SCOPED_TRACE(e.tag + " (" + e.path + ")");
        SAMPLE* s = load_wav((root + "/" + nativePath(e.path)).c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->bits, 16);
        EXPECT_EQ(s->stereo, 0);
        double seconds = static_cast<double>(s->len) / s->freq;
        EXPECT_GE(seconds, 0.1);
        EXPECT_LE(seconds, 2.0);
        Level l = measure(s);
        EXPECT_LT(l.peak, 0.95) << "no headroom for the mixer";
        EXPECT_GT(l.peak, 0.25) << "far too quiet";
        EXPECT_GT(l.rms, 0.03) << "nearly silent";
        // Starting or ending away from zero clicks.
        EXPECT_LT(l.first, 0.01);
        EXPECT_LT(l.last, 0.01);
        destroy_sample(s);
    }
}

// The game's own registry, run from the build folder as the game is, finds every key.
TEST(SoundEffects, TheSoundRegistryLoadsEveryKeyFromTheBuiltData) {
    namespace fs = std::filesystem;
    fs::path previous = fs::current_path();
    fs::current_path(fs::path(builtDataDir()).parent_path());
    CAssetSound registry;
    registry.init();
    registry.load();
    for (const char* key : kGameKeys) EXPECT_NE(registry.get(key), nullptr) << key;
    registry.unload();
    fs::current_path(previous);
}

// Two effects made by one recipe with different settings must not come out the same.
TEST(SoundEffects, EachRiderHasHerOwnVoice) {
    std::string dir = builtDataDir() + "/sfx/";
    const std::pair<const char*, const char*> pairs[] = {
        {"juno-die.wav", "tali-die.wav"}, {"juno-pain.wav", "tali-pain.wav"},
        {"scream-juno.wav", "scream-tali.wav"}, {"roar1.wav", "roar2.wav"}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::string(a) + " vs " + b);
        SAMPLE* x = load_wav((dir + a).c_str());
        SAMPLE* y = load_wav((dir + b).c_str());
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        bool same = x->len == y->len &&
                    std::equal(static_cast<const uint16_t*>(x->data), static_cast<const uint16_t*>(x->data) + x->len,
                               static_cast<const uint16_t*>(y->data));
        EXPECT_FALSE(same);
        destroy_sample(x);
        destroy_sample(y);
    }
}

}  // namespace
