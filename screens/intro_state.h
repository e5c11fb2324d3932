// The title screen: the first state, with the title music. Space or a click starts, Esc quits.
#pragma once

#include "engine/state.h"

class CStateIntro : public CState {
public:
    void init() override;
    void cleanup() override;
    void pause() override {}
    void resume() override;
    void handleInput(CEngine* engine) override;
    void update(CEngine*) override {}
    void draw(CEngine* engine) override;
};

CStateIntro& introState();
