// A screen of the game. The engine keeps a stack of them and drives the top one.
#pragma once

class CEngine;

class CState {
public:
    virtual ~CState() = default;
    virtual void init() = 0;                       // became the top
    virtual void cleanup() = 0;                    // left the top
    virtual void pause() = 0;                      // another state was pushed over it
    virtual void resume() = 0;                     // the state above it was popped
    virtual void handleInput(CEngine* engine) = 0; // once per logic tick, before update
    virtual void update(CEngine* engine) = 0;      // once per logic tick
    virtual void draw(CEngine* engine) = 0;        // once per frame
};
