#include "core/engine.h"

#include <allegro.h>

#include <cstdlib>
#include <ctime>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "core/state.h"
#include "core/timer.h"
#include "input/input.h"
#include "states/intro_state.h"

namespace {
CEngine* publishedEngine = nullptr;
const char* const GAME_TITLE = "Juno and Tali's Grand Descent";
}  // namespace

CEngine* engineInstance() { return publishedEngine; }
void setEngineInstance(CEngine* engine) { publishedEngine = engine; }

int CEngine::initialise(const char* title) {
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
    srand(static_cast<unsigned>(time(nullptr)));
    if (display().setup(title) != 0) return 1;
    initAudio(audio());
    initInput(input());
    running = true;
    return 0;
}

int CEngine::loadResources() {
    int result = audio().prepareMusic();
    result |= display().createBuffers();
    return result;
}

void CEngine::releaseResources() {
    shutdownAudio(audio());
    display().releaseBuffers();
}

void CEngine::shutdown() {
    // Whatever the current state still holds (the title picture, or every play asset when the
    // quit button ends the game) is released while the library is still up: the registries' own
    // destructors run after it is gone and free nothing.
    bitmapRegistry().unload();
    soundRegistry().unload();
    fontRegistry().unload();
    releaseResources();
    ttf_exit();
    remove_timer();
    removeDevices(input());
    allegro_exit();
    running = false;
}

void CEngine::changeState(CState* state) {
    if (!states.empty()) {
        CState* old = states.back();
        old->cleanup();
        states.pop_back();
    }
    states.push_back(state);
    state->init();
}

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

void CEngine::handleInput() { states.back()->handleInput(this); }
void CEngine::update() { states.back()->update(this); }

void CEngine::draw() {
    serviceAudio(audio());
    states.back()->draw(this);
}

void CEngine::runOnePass() {
    CTimer& timer = gameTimer();
    while (timer.hasPendingTick()) {
        handleInput();
        update();
        timer.consumeTick();
    }
    draw();
}

void CEngine::runMainLoop() {
    while (isRunning()) runOnePass();
}

int runGame() {
    CEngine* engine = new CEngine();
    if (engine->initialise(GAME_TITLE) != 0) {
        delete engine;
        return EXIT_NO_GRAPHICS_MODE;
    }
    if (engine->loadResources() != 0) {
        engine->releaseResources();
        delete engine;
        return EXIT_RESOURCES_FAILED;
    }
    setEngineInstance(engine);
    gameTimer().install();
    engine->changeState(&introState());
    engine->runMainLoop();
    engine->shutdown();
    setEngineInstance(nullptr);
    delete engine;
    return 0;
}
