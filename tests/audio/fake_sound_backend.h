// Records what the game would have played; streams are rings of fragments the test moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "audio/sound_backend.h"

class FakeSoundBackend : public SoundBackend {
public:
    FakeSoundBackend() { setSoundBackend(this); }
    ~FakeSoundBackend() override { setSoundBackend(nullptr); }

    // Drivers and samples.
    std::set<int> workingDrivers;            // install_sound succeeds for these
    int autodetectGives = DIGI_NONE;         // the driver DIGI_AUTODETECT ends up with
    std::vector<int> reserved;               // digital voice counts, in order
    std::vector<int> attempts;               // drivers tried, in order
    int installed = DIGI_NONE;
    struct Play {
        const SAMPLE* sample;
        int volume, pan, frequency, loop;
    };
    std::vector<Play> plays;

    void reserveVoices(int digiVoices, int) override { reserved.push_back(digiVoices); }
    int installSound(int digiDriver, int) override {
        attempts.push_back(digiDriver);
        if (!workingDrivers.count(digiDriver)) return -1;
        installed = digiDriver == DIGI_AUTODETECT ? autodetectGives : digiDriver;
        return 0;
    }
    int installedDigiDriver() const override { return installed; }
    void playSample(const SAMPLE* sample, int volume, int pan, int frequency, int loop) override {
        plays.push_back({sample, volume, pan, frequency, loop});
    }

    // Streams.
    struct Stream {
        int frames = 0, channels = 0, rate = 0, volume = 0, pan = 0;
        int fragments = 2;
        int ready = 0;          // fragments the voice has finished and will hand out now
        int next = 0;           // slot handed out next
        bool stopped = false;
        std::vector<std::vector<uint16_t>> slots;
        std::vector<uint16_t> heard;   // every slot's content once the voice has played it
        std::vector<uint16_t> buffer;  // the slot lent out
    };
    std::vector<std::unique_ptr<Stream>> streams;
    bool refuseStreams = false;
    int adjustments = 0;

    Stream* lastStream() { return streams.empty() ? nullptr : streams.back().get(); }
    // Lets every live stream's voice play on by this many fragments.
    void advance(int fragments) {
        for (auto& s : streams)
            if (!s->stopped) s->ready += fragments;
    }

    void* playStream(int frames, int stereo, int rate, int volume, int pan) override {
        if (refuseStreams) return nullptr;
        auto s = std::make_unique<Stream>();
        s->frames = frames;
        s->channels = stereo ? 2 : 1;
        s->rate = rate;
        s->volume = volume;
        s->pan = pan;
        s->slots.assign(s->fragments, std::vector<uint16_t>(static_cast<size_t>(frames) * s->channels, 0x8000));
        s->ready = s->fragments;  // the ring starts silent and free
        streams.push_back(std::move(s));
        return streams.back().get();
    }
    void* streamBuffer(void* stream) override {
        auto* s = static_cast<Stream*>(stream);
        if (s->stopped || s->ready == 0) return nullptr;
        s->buffer.assign(s->slots[s->next].size(), 0x5555);  // junk the game must overwrite
        return s->buffer.data();
    }
    void releaseStreamBuffer(void* stream) override {
        auto* s = static_cast<Stream*>(stream);
        // The slot being refilled has been heard in full.
        s->heard.insert(s->heard.end(), s->slots[s->next].begin(), s->slots[s->next].end());
        s->slots[s->next] = s->buffer;
        s->next = (s->next + 1) % s->fragments;
        --s->ready;
    }
    void stopStream(void* stream) override { static_cast<Stream*>(stream)->stopped = true; }
    int streamFragments(void* stream) const override { return static_cast<Stream*>(stream)->fragments; }
    void adjustStream(void* stream, int volume, int pan, int rate) override {
        auto* s = static_cast<Stream*>(stream);
        s->volume = volume;
        s->pan = pan;
        s->rate = rate;
        ++adjustments;
    }
};

// What a stream's voice played after the silence it started with.
inline std::vector<uint16_t> heardSong(const FakeSoundBackend::Stream& s) {
    size_t start = static_cast<size_t>(s.fragments) * s.frames * s.channels;
    if (s.heard.size() <= start) return {};
    return std::vector<uint16_t>(s.heard.begin() + static_cast<long>(start), s.heard.end());
}
