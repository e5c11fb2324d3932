// Riding a second ride beside the game's own (a ghost's run worked out before a live run starts)
// without leaving a mark on the game: while a sandbox stands, rand() draws from a state of its
// own, and when it goes the play clock, the snow and sprays and the queued sounds are put back as
// they were. The system driver and the ride's tape are the rider's to keep apart.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class EffectLayer;

class RideSandbox {
public:
    RideSandbox();
    ~RideSandbox();
    RideSandbox(const RideSandbox&) = delete;
    RideSandbox& operator=(const RideSandbox&) = delete;

private:
    // glibc keeps rand()'s state where it is told to: the second ride's draws go to this buffer,
    // and the game's own state is left where it stood.
    char randomState[256] = {};
    char* gameRandomState = nullptr;
    int32_t clock = 0;
    std::unique_ptr<EffectLayer> effects;
    std::set<std::string, std::less<>> sounds;
};
