/*
 * Checks how audio setup reads, wraps and saves the three volumes in settings.ini, which sound
 * drivers it tries and with how many voices, and how queued and immediate effects reach the
 * backend. Each test runs against a FakeSoundBackend that records driver attempts, voice
 * reservations and sample plays. readSettings inspects what initAudio and shutdownAudio wrote.
 * Each case gets its own ScopedTempDir, so its settings.ini does not leak into the next case.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/asset_registry.h"
#include "audio/audio.h"
#include "fake_sound_backend.h"
#include "support/temp_dir.h"

namespace {
// Values read back from the audio section; -999 and "(none)" mark a missing key.
struct Saved {
    int master, sounds, music;
    std::string lastUsed;
};

Saved readSettings() {
    // The library's config is pointed at settings.ini only for this read and switched away
    // afterwards, so later config calls in the tests do not go to it.
    set_config_file("settings.ini");
    Saved saved{get_config_int("audio", "maxvolumemaster", -999), get_config_int("audio", "maxvolumesounds", -999),
                get_config_int("audio", "maxvolumemusic", -999), get_config_string("audio", "lastUsed", "(none)")};
    set_config_file("release");
    return saved;
}
}  // namespace

TEST(AudioSettings, VolumesKeepTheirLowEightBitsAndAreSavedAsRead) {
    struct Case {
        const char* ini;
        // Expected values are the low eight bits of what was read: 300 gives 44, -1 gives 255, 256
        // and -256 give 0, and 65535 gives 255. Missing keys fall back to 160, 127 and 230.
        int sounds, music, master;
    } cases[] = {
        {"", 160, 127, 230},  // no file: the defaults, written back at shutdown
        {"[audio]\nmaxvolumesounds = 300\nmaxvolumemusic = -1\nmaxvolumemaster = 256\n", 44, 255, 0},
        {"[audio]\nmaxvolumemusic = 12\n", 160, 12, 230},
        {"[game]\nfullscreen = 0\n[audio]\nmaxvolumesounds = 65535\nmaxvolumemaster = -256\n", 255, 127, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ScopedTempDir dir;
        // An empty ini means no file is written at all, so the defaults case also checks that
        // shutdown creates the file.
        if (*c.ini) dir.writeFile("settings.ini", c.ini);
        FakeSoundBackend fake;
        fake.workingDrivers = {DIGI_ALSA};
        CAudio a;
        initAudio(a);
        EXPECT_EQ(a.soundVolume, c.sounds);
        EXPECT_EQ(a.musicVolume, c.music);
        EXPECT_EQ(a.masterVolume, c.master);
        // lastUsed is already written during initAudio, before any shutdown.
        EXPECT_EQ(readSettings().lastUsed, "DIGI_ALSA");
        shutdownAudio(a);
        Saved saved = readSettings();
        EXPECT_EQ(saved.sounds, c.sounds);
        EXPECT_EQ(saved.music, c.music);
        EXPECT_EQ(saved.master, c.master);
    }
}

TEST(AudioSettings, DriversAreTriedInOrderWithTheirVoices) {
    // Attempts must match a prefix of this order, one entry per installSound call.
    const int ALL[] = {DIGI_ALSA, DIGI_OSS, DIGI_JACK, DIGI_ESD, DIGI_ARTS, DIGI_AUTODETECT};
    struct Case {
        std::set<int> working;
        // The driver the fake reports as installed once DIGI_AUTODETECT succeeds.
        int autodetectGives;
        const char* lastUsed;
        size_t attempts;
        // Voice counts requested in order: 64, 32 and 16 for the first three drivers, then -1
        // before autodetection. ESD and ARTS add no entry, as the ARTS case shows with five
        // attempts and three counts.
        std::vector<int> reserved;
        bool saysSilent;     // one line on stderr: no sound device
    } cases[] = {
        {{DIGI_ALSA, DIGI_OSS}, DIGI_NONE, "DIGI_ALSA", 1, {64}, false},
        {{DIGI_OSS}, DIGI_NONE, "DIGI_OSS", 2, {64, 32}, false},
        {{DIGI_JACK}, DIGI_NONE, "DIGI_JACK", 3, {64, 32, 16}, false},
        {{DIGI_ARTS, DIGI_AUTODETECT}, DIGI_NONE, "DIGI_ARTS", 5, {64, 32, 16}, false},
        {{DIGI_AUTODETECT}, DIGI_OSS, "DIGI_AUTODETECT", 6, {64, 32, 16, -1}, false},
        // Detection that lands on the library's silent driver installed a driver: it is recorded
        // and the player's volumes stay; the player is told there is no sound.
        {{DIGI_AUTODETECT}, DIGI_NONE, "DIGI_AUTODETECT", 6, {64, 32, 16, -1}, true},
        {{}, DIGI_NONE, "NONE", 6, {64, 32, 16, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastUsed);
        ScopedTempDir dir;
        dir.writeFile("settings.ini", "[audio]\nmaxvolumesounds = 100\nmaxvolumemusic = 90\nmaxvolumemaster = 80\n");
        FakeSoundBackend fake;
        fake.workingDrivers = c.working;
        fake.autodetectGives = c.autodetectGives;
        CAudio a;
        // Stderr is captured around initAudio alone, so any message must come from driver setup.
        testing::internal::CaptureStderr();
        initAudio(a);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.saysSilent ? "No sound device found: the game runs silent\n" : "");
        EXPECT_EQ(readSettings().lastUsed, c.lastUsed);
        // Every volume is 100, 90 or 80 here, so wrapping to eight bits cannot hide a wrong value.
        EXPECT_EQ(fake.reserved, c.reserved);
        ASSERT_EQ(fake.attempts.size(), c.attempts);
        EXPECT_TRUE(std::equal(fake.attempts.begin(), fake.attempts.end(), ALL));
        // With no driver at all this run plays the music and effects at 0; the master stays.
        const bool silent = std::string(c.lastUsed) == "NONE";
        EXPECT_EQ(a.soundVolume, silent ? 0 : 100);
        EXPECT_EQ(a.musicVolume, silent ? 0 : 90);
        EXPECT_EQ(a.masterVolume, 80);
        // Whatever this run played at, the player's volumes are saved as they were read.
        shutdownAudio(a);
        Saved saved = readSettings();
        EXPECT_EQ(saved.sounds, 100);
        EXPECT_EQ(saved.music, 90);
        EXPECT_EQ(saved.master, 80);
    }
}

namespace {
// Registers two effects in the sound registry for a test and removes them afterwards.
class Effects : public ::testing::Test {
protected:
    SAMPLE* anvil = nullptr;
    SAMPLE* bump = nullptr;
    FakeSoundBackend fake;
    CAudio a;

    // Two 16-bit mono samples are placed directly in the shared registry map. The keys are erased
    // before the samples are destroyed, so no later lookup returns a freed pointer.
    void SetUp() override {
        anvil = create_sample(16, 0, 22050, 100);
        bump = create_sample(16, 0, 22050, 100);
        soundRegistry().assets["ANVIL_SFX"] = anvil;
        soundRegistry().assets["BUMP_SFX"] = bump;
        ASSERT_EQ(soundRegistry().get("ANVIL_SFX"), anvil) << "the registry must hand back what it holds";
    }
    void TearDown() override {
        soundRegistry().assets.erase("ANVIL_SFX");
        soundRegistry().assets.erase("BUMP_SFX");
        destroy_sample(anvil);
        destroy_sample(bump);
    }
};
}  // namespace

TEST_F(Effects, QueuedEffectsPlayOncePerFrameInKeyOrder) {
    a.soundVolume = 77;
    // Duplicates collapse to one play and the unknown key is skipped. Plays come out in key order,
    // so ANVIL_SFX precedes BUMP_SFX even though it was queued later.
    for (const char* key : {"BUMP_SFX", "BUMP_SFX", "NO_SUCH_SFX", "ANVIL_SFX", "BUMP_SFX"}) queueSound(a, key);
    serviceAudio(a);
    ASSERT_EQ(fake.plays.size(), 2u);
    EXPECT_EQ(fake.plays[0].sample, anvil);
    EXPECT_EQ(fake.plays[1].sample, bump);
    for (const auto& play : fake.plays) {
        EXPECT_EQ(play.volume, 77) << "effects use their own volume, not the master";
        EXPECT_EQ(play.pan, 127);
        EXPECT_EQ(play.loop, 0);
    }
    EXPECT_TRUE(a.pendingSounds.empty());

    // The next frame starts afresh; a frame finished without service plays nothing.
    queueSound(a, "BUMP_SFX");
    // finishAudioFrame drops the pending set without playing it, so the service that follows finds
    // nothing.
    finishAudioFrame(a);
    serviceAudio(a);
    EXPECT_EQ(fake.plays.size(), 2u);
}

TEST_F(Effects, PitchVariesOverTheWholeRange) {
    int lowest = 100000, highest = -1;
    // With 2000 immediate plays, frequencies kept within 900 to 1099 should also land within five
    // of each end, which shows the whole range is used.
    for (int i = 0; i < 2000; ++i) playSoundNow(a, "BUMP_SFX");
    for (const auto& play : fake.plays) {
        lowest = std::min(lowest, play.frequency);
        highest = std::max(highest, play.frequency);
    }
    EXPECT_EQ(fake.plays.size(), 2000u);
    EXPECT_GE(lowest, 900);
    EXPECT_LE(highest, 1099);
    EXPECT_LE(lowest, 905) << "the low end is reached";
    EXPECT_GE(highest, 1094) << "the high end is reached";
}
