// The engine: start-up and shutdown of every subsystem, the state stack and the main loop.
#pragma once

#include <cstddef>
#include <vector>

#include "core/timer.h"


class CState;

// What the command line asks of this run's engine: the display mode and the frame cap.
struct EngineOptions {
    int fullscreenOverride = -1;   // -1: settings.ini decides; 0: a window, 1: full screen
    int maxFps = -1;               // -1: settings.ini decides; 0: no cap
    int windowScale = -1;          // N: a window N times 1024x768; -1: settings.ini decides
};

// The services the engine starts, serves each frame and stops at the written steps of its
// start-up and shutdown: sound, input, and the assets with their text layer. They live above
// core/, so the engine names none of them; the program's entry hands the game's own set in
// (app/game_services.h). An engine built without them runs states only, as tests and tools do.
struct EngineServices {
    void (*startAudio)() = [] {};
    void (*startInput)() = [] {};
    int (*prepareMusic)() = [] { return 0; };
    void (*serviceAudio)() = [] {};      // before every frame's draw
    void (*stopAudio)() = [] {};         // volumes written back, music closed
    void (*releaseAssets)() = [] {};     // every loaded image, sound and font
    void (*closeText)() = [] {};
    void (*stopInput)() = [] {};
};

class CEngine {
public:
    CEngine() = default;
    explicit CEngine(const EngineServices& services) : services(services) {}

    // 0, or 1 when the library, its timer or a graphics mode failed. fullscreenOverride and
    // windowScaleOverride as for CDisplay::setup.
    int initialise(const char* title, int fullscreenOverride = -1, int windowScaleOverride = -1);
    int loadResources();                 // music preparation OR display buffers; 0 on success
    void releaseResources();
    void shutdown();
    bool isRunning() const { return running; }
    void quit() { running = false; }

    void changeState(CState* state);
    void pushState(CState* state);
    void popState();
    void handleInput();
    void update();
    void draw();

    // Runs due ticks then one frame per pass while running; the main loop of the game. With a
    // frame cap it rests between passes; the window's close button ends it as quit does.
    void runMainLoop();
    // Frames a second the main loop draws at most; 0 (the default) draws as fast as it can.
    void setFrameCap(int framesPerSecond) { frameCap = framesPerSecond > 0 ? framesPerSecond : 0; }
    int frameCapInUse() const { return frameCap; }
    // One pass of the main loop: every due tick, then one draw.
    void runOnePass();

    std::size_t stackSize() const { return states.size(); }
    CState* top() const { return states.empty() ? nullptr : states.back(); }
    // Lets tests and tools start from a given state without running start-up.
    void setRunning(bool value) { running = value; }

private:
    EngineServices services;
    std::vector<CState*> states;   // non-owning; last is the top
    bool running = false;
    int frameCap = 0;
};

// The engine of this run, published once its resources are loaded.
CEngine* engineInstance();
void setEngineInstance(CEngine* engine);

// The whole program: start-up with the given services, the first state, the main loop, shutdown.
// Returns the process exit status. The options come from the command line (the folders are
// already chosen by then).
int runGame(const EngineOptions& options, const EngineServices& services, CState& firstState);

// One pass of a game loop: every due logic tick while `tick` asks for more (a tick that returns
// false is the last of this pass), then one frame. The engine's main loop runs it, and so does a
// page that shows a run of its own (a best run watched from the records page).
template <typename Tick, typename Frame>
void runGamePass(Tick&& tick, Frame&& frame) {
    CTimer& timer = gameTimer();
    while (timer.hasPendingTick()) {
        const bool more = tick();
        timer.consumeTick();
        if (!more) break;
    }
    frame();
}

// Exit status when no graphics mode can be set (also when the game library or its timer cannot
// be started, which on X means there is no display).
constexpr int EXIT_NO_GRAPHICS_MODE = 1;
// Exit status when the engine's resources fail to load.
constexpr int EXIT_RESOURCES_FAILED = 2;
