// PLACEHOLDER until sound lands: silent.
#include "audio/audio.h"

namespace { CAudio audioInstance; }
CAudio& audio() { return audioInstance; }
int CAudio::prepareMusic() { return 0; }
void CAudio::selectSong(int) {}
void initAudio(CAudio&) {}
void shutdownAudio(CAudio&) {}
void queueSound(CAudio& a, const char* key) { a.pendingSounds.insert(key); }
void serviceAudio(CAudio& a) { finishAudioFrame(a); }
void finishAudioFrame(CAudio& a) { a.pendingSounds.clear(); }
void playSoundNow(CAudio&, const char*) {}
