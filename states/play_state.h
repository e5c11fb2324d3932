// The play state: course selection, the course, the ride and its screen. One object for the
// whole program; its work is split by concern over the states/play_*.cpp files.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

#include "core/state.h"
#include "datafiles/tuning_vars.h"
#include "states/play_world.h"

struct Replay;

class CStatePlay : public CState {
public:
    TuningVars tuning;
    CourseArrays course;
    PlayWorld world;

    // Game state operations.
    void init() override;                       // records, assets, selection screen, course build
    void cleanup() override;
    void pause() override {}
    void resume() override {}
    void handleInput(CEngine* engine) override;
    void update(CEngine* engine) override;
    void draw(CEngine* engine) override;

    // The ride's part of the input step, after the poll: controls come from the ride tape. A
    // null engine (a replay being watched or checked) changes no state.
    void rideInput(CEngine* engine);

    // The images, effects and fonts of the selection and the ride (play_state.cpp).
    void loadPlayAssets();
    // A course's own pictures: the bitmap registry rebuilt as "bitmap-1" and the named set.
    void loadImageSet(const std::string& imageSet);

    // Course selection (play_selection.cpp).
    void runSelectionScreen();
    void showHelpPage();
    // The records page and the showing of a course's best run from it (records_page.cpp).
    void showRecordsPage();
    void watchFromRecordsPage(const Replay& replay);
    // The pages' shared manners (play_selection.cpp): the window's close button leaves the game
    // as the quit button does, and a page closed by Esc waits for its release, so that the
    // selection does not take that release as its own.
    [[noreturn]] static void quitGame();
    static void quitIfCloseRequested();
    static void waitForEscRelease();

    // Course generation and the stored course (course_generation.cpp).
    int generateCourse();
    void loadCourseFile();

    // Ground queries and placement (play_world.cpp).
    int32_t groundHeightAt(int32_t x) const;
    fixed slopeAngleAt(int32_t x, int32_t groundY) const;
    void placeSkier();
    void resetWorld();

    // The skier's tick (skier_physics.cpp).
    void skierStep();

    // Objects under the skier (obstacles.cpp).
    void testObjects(int section);

    // The chasing monster (monster.cpp).
    void moveMonster();
    void monsterSounds();
};

CStatePlay& playState();

// Loads the tuning file play-<courseNumber> and its chain into play.tuning, then the image set it
// names. 1 and nothing loaded when courseNumber is negative or the file is missing.
int loadPlayTuning(CStatePlay& play, int keepOpen);
