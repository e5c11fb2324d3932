// What tells the two riders apart: their pictures and their voices, by asset tag.
#pragma once

struct Rider {
    const char* body;       // standing
    const char* tuck;       // crouched
    const char* board;      // skis or board, drawn over the body
    const char* fallen;     // lying along the slope after a crash
    const char* lifeIcon;   // beside the lives count
    const char* scream;     // the monster close behind
    const char* pain;       // hitting a rock
    const char* death;      // caught by the monster
};

// Juno when characterIsJuno is set, otherwise Tali.
const Rider& riderFor(bool characterIsJuno);

// The body picture shown: crouched while tucking.
inline const char* bodyPicture(const Rider& rider, bool tucking) { return tucking ? rider.tuck : rider.body; }
