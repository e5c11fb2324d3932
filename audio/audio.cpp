// Sound driver, volumes from settings.ini and the per-frame queue of sound effects.
#include "audio/audio.h"

#include <cstdlib>

#include "assets/asset_registry.h"
#include "audio/sound_backend.h"
#include "core/paths.h"
#include "datafiles/config_text.h"

namespace {
CAudio audioInstance;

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
    cleanConfigFile(nativePath("settings.ini"));
    set_config_file(nativePath("settings.ini").c_str());
    a.soundVolume = lowByte(get_config_int("audio", "maxvolumesounds", a.soundVolume));
    a.musicVolume = lowByte(get_config_int("audio", "maxvolumemusic", a.musicVolume));
    a.masterVolume = lowByte(get_config_int("audio", "maxvolumemaster", a.masterVolume));

    SoundBackend& backend = soundBackend();
    bool installed = false;
    for (const DriverChoice& choice : DRIVERS) {
        if (choice.reserveVoices != 0) backend.reserveVoices(choice.reserveVoices, -1);
        set_config_string("audio", "lastUsed", choice.name);
        if (backend.installSound(choice.driver, MIDI_NONE) == 0) {
            // Detection falls back to the library's silent driver when there is no device at
            // all; that is no sound, and is recorded as such.
            installed = !(choice.driver == DIGI_AUTODETECT && backend.installedDigiDriver() == DIGI_NONE);
            break;
        }
    }
    if (!installed) {
        set_config_string("audio", "lastUsed", "NONE");
        a.musicVolume = 0;
        a.soundVolume = 0;
    }
    set_config_file("release");
}

void shutdownAudio(CAudio& a) {
    cleanConfigFile(nativePath("settings.ini"));
    set_config_file(nativePath("settings.ini").c_str());
    set_config_int("audio", "maxvolumemaster", a.masterVolume);
    set_config_int("audio", "maxvolumesounds", a.soundVolume);
    set_config_int("audio", "maxvolumemusic", a.musicVolume);
    a.music.closeMusic();
    set_config_file("release");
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
