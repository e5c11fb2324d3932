/*
 * Starts the game library, its timer, the display and the given audio and input services, then
 * runs a stack of states whose top receives every input, update and draw. runGame chains
 * initialise, loadResources, the first state, the main loop and shutdown, returning a distinct
 * exit status for each start-up failure. The main loop runs due ticks and one frame per pass
 * through runGamePass and, with a frame cap, rests as long as the FramePacer says.
 */
#include "engine/engine.h"

#include <allegro.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "core/close_button.h"
#include "core/display.h"
#include "engine/frame_pacer.h"
#include "engine/state.h"
#include "core/system_driver.h"
#include "core/timer.h"

namespace {
// Null until runGame has loaded resources; set back to null before the engine is deleted.
CEngine* publishedEngine = nullptr;
const char* const GAME_TITLE = "Juno and Tali's Grand Descent";
}  // namespace

CEngine* engineInstance() { return publishedEngine; }
void setEngineInstance(CEngine* engine) { publishedEngine = engine; }

int CEngine::initialise(const char* title, int fullscreenOverride, int windowScaleOverride) {
    // Without a system driver (no X display) or a timer nothing below can work: report it the way
    // a missing graphics mode is reported instead of crashing inside the library.
    if (allegro_init() != 0) {
        allegro_message("Error initialising the game library\n%s\n", allegro_error);
        return 1;
    }
    if (install_timer() != 0) {
        allegro_message("Error installing the timer\n%s\n", allegro_error);
        return 1;
    }
    // Seeded from the wall clock only here, so rand() calls made before initialise see the
    // unseeded sequence.
    srand(static_cast<unsigned>(time(nullptr)));
    // Audio and input start only once a graphics mode is set; running is set last, after every
    // step has succeeded.
    if (display().setup(title, fullscreenOverride, windowScaleOverride) != 0) return 1;
    services.startAudio();
    services.startInput();
    running = true;
    return 0;
}

int CEngine::loadResources() {
    // Both steps run even if the first fails; OR-ing makes the result nonzero if either failed.
    int result = services.prepareMusic();
    result |= display().createBuffers();
    return result;
}

void CEngine::releaseResources() {
    services.stopAudio();
    display().releaseBuffers();
}

void CEngine::shutdown() {
    // Whatever the current state still holds (the title picture, or every play asset when the
    // quit button ends the game) is released while the library is still up: the registries' own
    // destructors run after it is gone and free nothing.
    services.releaseAssets();
    // The order matters: the services shut down and the timer is removed before allegro_exit,
    // which comes last.
    releaseResources();
    services.closeText();
    remove_timer();
    services.stopInput();
    allegro_exit();
    running = false;
}

// The old top is cleaned up and removed before the new state's init, so the stack never holds
// both. On an empty stack the state is simply pushed.
void CEngine::changeState(CState* state) {
    if (!states.empty()) {
        CState* old = states.back();
        old->cleanup();
        states.pop_back();
    }
    states.push_back(state);
    state->init();
}

// The paused state stays on the stack, and popState resumes it.
void CEngine::pushState(CState* state) {
    if (!states.empty()) states.back()->pause();
    states.push_back(state);
    state->init();
}

void CEngine::popState() {
    if (!states.empty()) {
        states.back()->cleanup();
        states.pop_back();
    }
    if (!states.empty()) states.back()->resume();
}

// These three need at least one state on the stack.
void CEngine::handleInput() { states.back()->handleInput(this); }
void CEngine::update() { states.back()->update(this); }

void CEngine::draw() {
    services.serviceAudio();
    states.back()->draw(this);
}

void CEngine::runOnePass() {
    runGamePass(
        [this] {
            handleInput();
            update();
            return true;
        },
        [this] { draw(); });
}

void CEngine::runMainLoop() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    FramePacer pacer(frameCap);
    while (isRunning()) {
        runOnePass();
        if (closeRequested()) quit();
        // No rest when stopping or when uncapped.
        if (!isRunning() || frameCap == 0) continue;
        // Microseconds since the loop began; the pacer answers with milliseconds to rest, and 0
        // means none.
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        if (unsigned int ms = pacer.restAfterFrame(now)) systemDriver().rest(ms);
    }
}

int runGame(const EngineOptions& options, const EngineServices& services, CState& firstState) {
    CEngine* engine = new CEngine(services);
    if (engine->initialise(GAME_TITLE, options.fullscreenOverride, options.windowScale) != 0) {
        delete engine;
        return EXIT_NO_GRAPHICS_MODE;
    }
    // Whatever loadResources managed to create is released before the engine is deleted.
    if (engine->loadResources() != 0) {
        engine->releaseResources();
        delete engine;
        return EXIT_RESOURCES_FAILED;
    }
    setEngineInstance(engine);
    // A negative maxFps defers to the display's setting; setFrameCap turns any value below 1 into
    // no cap.
    engine->setFrameCap(options.maxFps >= 0 ? options.maxFps : display().maxFpsSetting);
    // The game timer is installed only after start-up has succeeded, just before the first state.
    gameTimer().install();
    engine->changeState(&firstState);
    engine->runMainLoop();
    engine->shutdown();
    setEngineInstance(nullptr);
    delete engine;
    return 0;
}
