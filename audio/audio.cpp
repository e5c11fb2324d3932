// Sound driver, volumes from settings.ini and the per-frame queue of sound effects.
#include "audio/audio.h"

#include <cstdio>
#include <cstdlib>

#include "assets/asset_registry.h"
#include "audio/sound_backend.h"
#include "base/paths.h"
#include "base/config_text.h"
#include "base/safe_math.h"

namespace {
CAudio audioInstance;

const char* const NO_SOUND_MESSAGE = "No sound device found: the game runs silent";

struct DriverChoice {
    const char* name;     // what settings.ini records
    int driver;
    int reserveVoices;    // 0: keep the count reserved for the entry before
};

// Most capable first, as on every platform: the native mixer with 64 voices, then the older
// kernel interface with 32, then the sound servers with 16, then whatever the library finds.
const DriverChoice DRIVERS[] = {
    {"DIGI_ALSA", DIGI_ALSA, 64},
    {"DIGI_OSS", DIGI_OSS, 32},
    {"DIGI_JACK", DIGI_JACK, 16},
    {"DIGI_ESD", DIGI_ESD, 0},
    {"DIGI_ARTS", DIGI_ARTS, 0},
    {"DIGI_AUTODETECT", DIGI_AUTODETECT, -1},
};

// Volumes are kept to their low 8 bits, not clamped: 300 is 44, -1 is 255.
int32_t lowByte(int value) { return static_cast<int32_t>(static_cast<unsigned>(value) & 0xFFu); }
}  // namespace

CAudio& audio() { return audioInstance; }

void initAudio(CAudio& a) {
    selectConfigForWriting(nativePath("settings.ini"));
    a.soundVolume = lowByte(get_config_int("audio", "maxvolumesounds", a.soundVolume));
    a.musicVolume = lowByte(get_config_int("audio", "maxvolumemusic", a.musicVolume));
    a.masterVolume = lowByte(get_config_int("audio", "maxvolumemaster", a.masterVolume));
    a.settingsSoundVolume = a.soundVolume;
    a.settingsMusicVolume = a.musicVolume;

    SoundBackend& backend = soundBackend();
    bool installed = false;
    for (const DriverChoice& choice : DRIVERS) {
        if (choice.reserveVoices != 0) backend.reserveVoices(choice.reserveVoices, -1);
        set_config_string("audio", "lastUsed", choice.name);
        if (backend.installSound(choice.driver, MIDI_NONE) == 0) {
            installed = true;
            // Detection falls back to the library's silent driver when there is no device at
            // all. That is still the driver that installed (and the volumes stay as the player
            // set them); only the player is told.
            if (choice.driver == DIGI_AUTODETECT && backend.installedDigiDriver() == DIGI_NONE) {
                std::fprintf(stderr, "%s\n", NO_SOUND_MESSAGE);
            }
            break;
        }
    }
    if (!installed) {
        set_config_string("audio", "lastUsed", "NONE");
        a.silent = true;
        a.musicVolume = 0;
        a.soundVolume = 0;
        std::fprintf(stderr, "%s\n", NO_SOUND_MESSAGE);
    }
    releaseConfig("release");
}

void shutdownAudio(CAudio& a) {
    selectConfigForWriting(nativePath("settings.ini"));
    set_config_int("audio", "maxvolumemaster", a.masterVolume);
    // A silent run saves the volumes it read, not the zeros it played at.
    set_config_int("audio", "maxvolumesounds", a.settingsSoundVolume);
    set_config_int("audio", "maxvolumemusic", a.settingsMusicVolume);
    a.music.closeMusic();
    releaseConfig("release");
}

namespace {
int32_t volumeIn(int volume) { return volume < 0 ? 0 : (volume > 255 ? 255 : volume); }
}  // namespace

void setMusicVolume(CAudio& a, int volume) {
    a.settingsMusicVolume = volumeIn(volume);
    if (a.silent) return;
    a.musicVolume = a.settingsMusicVolume;
    a.music.setMusicVolume(shiftRight(wrapMul(a.musicVolume, a.masterVolume), 8));
}

void setEffectsVolume(CAudio& a, int volume) {
    a.settingsSoundVolume = volumeIn(volume);
    if (!a.silent) a.soundVolume = a.settingsSoundVolume;
}

void saveVolumes(const CAudio& a) {
    selectConfigForWriting(nativePath("settings.ini"));
    set_config_int("audio", "maxvolumesounds", a.settingsSoundVolume);
    set_config_int("audio", "maxvolumemusic", a.settingsMusicVolume);
    releaseConfig("release");
}

void queueSound(CAudio& a, const char* key) {
    if (key) a.pendingSounds.insert(key);
}

void serviceAudio(CAudio& a) {
    for (const std::string& key : a.pendingSounds) playSoundNow(a, key.c_str());
    finishAudioFrame(a);
}

void finishAudioFrame(CAudio& a) {
    a.music.serviceMusic();
    a.pendingSounds.clear();
}

void playSoundNow(CAudio& a, const char* key) {
    if (!key) return;
    SAMPLE* sample = soundRegistry().get(key);
    if (!sample) return;
    // Each play is pitched at random between 10 % lower and 9.9 % higher.
    soundBackend().playSample(sample, a.soundVolume, 127, 900 + rand() % 200, 0);
}
