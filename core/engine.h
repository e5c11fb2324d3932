// The engine: start-up and shutdown of every subsystem, the state stack and the main loop.
#pragma once

#include <cstddef>
#include <vector>

class CState;

class CEngine {
public:
    int initialise(const char* title);   // 0, or 1 when the library, its timer or a graphics mode failed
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

    // Runs due ticks then one frame per pass while running; the main loop of the game.
    void runMainLoop();
    // One pass of the main loop: every due tick, then one draw.
    void runOnePass();

    std::size_t stackSize() const { return states.size(); }
    CState* top() const { return states.empty() ? nullptr : states.back(); }
    // Lets tests and tools start from a given state without running start-up.
    void setRunning(bool value) { running = value; }

private:
    std::vector<CState*> states;   // non-owning; last is the top
    bool running = false;
};

// The engine of this run, published once its resources are loaded.
CEngine* engineInstance();
void setEngineInstance(CEngine* engine);

// The whole program: start-up, main loop, shutdown. Returns the process exit status.
int runGame();

// Exit status when no graphics mode can be set (also when the game library or its timer cannot
// be started, which on X means there is no display).
constexpr int EXIT_NO_GRAPHICS_MODE = 1;
// Exit status when the engine's resources fail to load.
constexpr int EXIT_RESOURCES_FAILED = 2;
