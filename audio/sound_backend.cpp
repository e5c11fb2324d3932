/*
 * Forwards each SoundBackend call to the matching Allegro sound function. soundBackend() returns
 * whichever object is installed, by default a single file-level Allegro one, and setSoundBackend
 * only swaps that pointer.
 */
#include "audio/sound_backend.h"

namespace {
SoundBackend allegroBackend;
// Never null: setSoundBackend puts the Allegro object back when it is given null.
SoundBackend* current = &allegroBackend;
}  // namespace

SoundBackend& soundBackend() { return *current; }
void setSoundBackend(SoundBackend* backend) { current = backend ? backend : &allegroBackend; }

void SoundBackend::reserveVoices(int digiVoices, int midiVoices) { reserve_voices(digiVoices, midiVoices); }

int SoundBackend::installSound(int digiDriver, int midiDriver) { return install_sound(digiDriver, midiDriver, ""); }

// Before sound is installed there is no driver, and the result is DIGI_NONE.
int SoundBackend::installedDigiDriver() const { return digi_driver ? digi_driver->id : DIGI_NONE; }

void SoundBackend::playSample(const SAMPLE* sample, int volume, int pan, int frequency, int loop) {
    play_sample(sample, volume, pan, frequency, loop);
}

void* SoundBackend::playStream(int frames, int stereo, int rate, int volume, int pan) {
    // Streams are always 16-bit, matching the unsigned 16-bit samples described for playStream.
    return play_audio_stream(frames, 16, stereo, rate, volume, pan);
}

void* SoundBackend::streamBuffer(void* stream) { return get_audio_stream_buffer(static_cast<AUDIOSTREAM*>(stream)); }

void SoundBackend::releaseStreamBuffer(void* stream) { free_audio_stream_buffer(static_cast<AUDIOSTREAM*>(stream)); }

void SoundBackend::stopStream(void* stream) { stop_audio_stream(static_cast<AUDIOSTREAM*>(stream)); }

// With a bufcount of 4, for example, this gives 8.
int SoundBackend::streamFragments(void* stream) const {
    // The stream's sample holds two halves of bufcount fragments each.
    return static_cast<AUDIOSTREAM*>(stream)->bufcount * 2;
}

// The rate goes to the voice's frequency, so the stream plays faster or slower; volume and pan act
// on the same voice right away.
void SoundBackend::adjustStream(void* stream, int volume, int pan, int rate) {
    int voice = static_cast<AUDIOSTREAM*>(stream)->voice;
    voice_set_volume(voice, volume);
    voice_set_pan(voice, pan);
    voice_set_frequency(voice, rate);
}
