// Sound: driver choice, volumes, the per-frame queue of effects and the streamed, looping music.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <set>
#include <string>

#include "audio/alogg.h"

class CMusicStream {
public:
    char previousFile[52] = "";
    PACKFILE* file = nullptr;
    ALOGG_OGGSTREAM* stream = nullptr;
    char currentFile[52] = "";
    int32_t volume = 255;
    int32_t pan = 128;
    int32_t speed = 1000;

    int openMusic(const char* name);   // null returns to previousFile; 0 or -1
    void closeMusic();
    void startMusic();
    void stopMusic();
    void refillMusic();
    void serviceMusic();
    void setMusicVolume(int newVolume);
};

class CAudio {
public:
    std::set<std::string, std::less<>> pendingSounds;
    int32_t masterVolume = 230;
    int32_t soundVolume = 160;
    int32_t musicVolume = 127;
    int32_t currentSong = -1;
    // The volumes as read from settings.ini; a run without sound plays at 0 but saves these, so
    // that the next run with a device sounds as before.
    int32_t settingsSoundVolume = 160;
    int32_t settingsMusicVolume = 127;
    bool silent = false;     // no sound device: everything plays at 0
    CMusicStream music;

    int prepareMusic();      // opens r32 and stops it; always 0
    void selectSong(int index);
};

CAudio& audio();

void initAudio(CAudio& a);
void shutdownAudio(CAudio& a);
void queueSound(CAudio& a, const char* key);
void serviceAudio(CAudio& a);
void finishAudioFrame(CAudio& a);
void playSoundNow(CAudio& a, const char* key);

// The player's volumes, 0 to 255, as the options page sets them: the music's is heard at once,
// and both are what settings.ini keeps (saveVolumes writes them now; shutdown writes them too).
void setMusicVolume(CAudio& a, int volume);
void setEffectsVolume(CAudio& a, int volume);
void saveVolumes(const CAudio& a);
