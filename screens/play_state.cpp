#include "screens/play_state.h"

#include <cstdio>
#include <utility>

#include "assets/asset_registry.h"
#include "audio/audio.h"
#include "core/display.h"
#include "core/play_clock.h"
#include "engine/engine.h"
#include "datafiles/records.h"
#include "input/input.h"
#include "pages/editor_page.h"
#include "options/play_options.h"
#include "pages/selection_page.h"
#include "replay/run_saving.h"
#include "screens/intro_state.h"
#include "view/ghost_view.h"
#include "view/play_assets.h"
#include "view/ride_view.h"

namespace {
CStatePlay playInstance;
}

CStatePlay& playState() { return playInstance; }

void CStatePlay::init() {
    CAudio& sound = audio();
    // The title's anvil is queued just before this state is entered; the frame flush below would
    // drop it before anything plays it, so it is carried over and sounds as the selection opens.
    const bool anvilPending = sound.pendingSounds.count("ANVIL_SFX") != 0;
    finishAudioFrame(sound);
    sound.selectSong(4);

    CDisplay& screen = display();
    CInput& in = input();
    screen.setCursorVisible(1);
    setMouseCapture(in, 0);

    PlayWorld& world = ride.world;
    world.characterIsJuno = 1;
    if (world.courseNumber < 1 || world.courseNumber > 4) world.courseNumber = 1;

    loadRecords(records());

    loadPlayAssets();
    if (anvilPending) queueSound(sound, "ANVIL_SFX");

    SelectionOutcome chosen;
    if (!ownCourseFirst.empty()) {
        const std::string failure = ride.chooseOwnCourse(ownCourseFirst);
        ownCourseFirst.clear();
        world.leaveRequested = 0;
        // The file was read at launch; one changed since then goes to the selection instead.
        if (!failure.empty()) {
            std::fprintf(stderr, "grand-descent: %s\n", failure.c_str());
            chosen = runSelectionPage(ride);
        }
    } else if (editorFirst || editorAwaitsRide()) {
        // Back from a ride of the edited course, or the editor asked for at launch; leaving the
        // editor goes on to the selection.
        editorFirst = false;
        world.leaveRequested = 0;
        if (!runEditorPage(ride)) chosen = runSelectionPage(ride);
    } else {
        chosen = runSelectionPage(ride);
    }
    // The ghost is worked out before the run starts, on a ride of its own: the run never sees it.
    // An own course has none: the best runs it could race are the shipped courses'.
    ghost.stop();
    if (!ride.own.active && !world.leaveRequested && world.practiceMode == 0 && (chosen.raceBestRun || playOptions().ghosts)) {
        GhostPath path;
        const int32_t best = records().values[world.courseNumber - 1][RECORD_BEST_TIME];
        // A world record is held to its own time; the kept best run to the records' best time.
        const GhostSource source = chosen.raceRun ? ghostOfReplay(*chosen.raceRun, world.courseNumber, chosen.raceRun->summary.time, path)
                                                  : loadBestRunGhost(world.courseNumber, best, path);
        if (source == GhostSource::READY) ghost.start(std::move(path));
    }

    screen.setCursorVisible(0);
    setMouseCapture(in, 1);
    if (ride.startNewRun() == 0) screen.confineMouse();
    sound.selectSong(world.courseNumber - 1);
    // The editor's ride from the middle of the course, or of a course not saved yet, is not a run
    // to keep: no replay could name the course it was ridden on.
    const int from = ride.own.active && editorAwaitsRide() ? editorRideStart() : 0;
    if (from > 0) ride.startFromPoint(from);
    if (from == 0 && !(ride.own.active && ride.own.path.empty())) startRunRecording(ride);
}

std::string CStatePlay::editFirst(const std::string& path) {
    const std::string failure = openEditor(path);
    editorFirst = failure.empty();
    return failure;
}

void CStatePlay::cleanup() {
    saveFinishedRun(ride);
    ghost.stop();
    ride.resetWorld();
    releaseAllAssets();
    display().confineMouse();
}

void CStatePlay::handleInput(CEngine* engine) {
    pollInput(input());

    // A run that ended goes back to the course selection. The steps below still run, on the
    // world that the new run set up.
    if (ride.world.leaveRequested) engine->changeState(&playState());

    // Esc during a ride of the edited course goes back to the editor.
    ride.inputStep([engine] {
        if (engine) engine->changeState(editorAwaitsRide() ? static_cast<CState*>(&playState()) : &introState());
    });
}

void CStatePlay::update(CEngine*) {
    ride.update();
    ghost.afterTick(ride.world, tickClock());
}

void CStatePlay::draw(CEngine*) {
    if (!ghost.racing()) {
        drawRideView(ride);
        return;
    }
    GhostSight sight;
    sight.pose = ghost.pose();
    sight.juno = ghost.ghostIsJuno();
    sight.splitShown = ghost.splitShown(PlayClock::now(), sight.split);
    drawRideView(ride, &sight);
}
