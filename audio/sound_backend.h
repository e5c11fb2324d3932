// The few Allegro sound calls the game makes, behind one replaceable object, so that tests can
// run without a sound device and record what would have been played.
#pragma once

#include <allegro.h>

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    virtual void reserveVoices(int digiVoices, int midiVoices);
    // 0 on success, as install_sound.
    virtual int installSound(int digiDriver, int midiDriver);
    // Identifier of the digital driver in use (DIGI_NONE for the silent one).
    virtual int installedDigiDriver() const;
    virtual void playSample(const SAMPLE* sample, int volume, int pan, int frequency, int loop);

    // A streaming voice: a ring of fragments of `frames` frames each of 16-bit unsigned samples.
    // Null when no voice could be had.
    virtual void* playStream(int frames, int stereo, int rate, int volume, int pan);
    // Next fragment to fill, or null while the voice is still busy with what it has.
    virtual void* streamBuffer(void* stream);
    virtual void releaseStreamBuffer(void* stream);
    virtual void stopStream(void* stream);
    // How many fragments the ring holds: the data of one fragment has been heard once the
    // stream has asked for this many fragments after it.
    virtual int streamFragments(void* stream) const;
    virtual void adjustStream(void* stream, int volume, int pan, int rate);
};

// The backend in use: Allegro's unless a test installed another.
SoundBackend& soundBackend();
// Installs a backend (null puts Allegro's back). The caller keeps ownership.
void setSoundBackend(SoundBackend* backend);
