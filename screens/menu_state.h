// A state that does nothing and is never entered; kept as the third screen slot of the game.
#pragma once

#include "engine/state.h"

class CStateMenu : public CState {
public:
    void init() override {}
    void cleanup() override {}
    void pause() override {}
    void resume() override {}
    void handleInput(CEngine*) override {}
    void update(CEngine*) override {}
    void draw(CEngine*) override {}
};

CStateMenu& menuState();
