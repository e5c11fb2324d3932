// The play state's entry and exit: records, the play assets, the course selection and the
// course build on the way in; the world and every asset group released on the way out.
#include "states/play_state.h"

#include "assets/asset_registry.h"
#include "audio/audio.h"
#include "core/display.h"
#include "datafiles/records.h"
#include "input/input.h"
#include "states/replay_saving.h"

namespace {
CStatePlay playInstance;
}

CStatePlay& playState() { return playInstance; }

void CStatePlay::loadPlayAssets() {
    CAssetBitmap& bitmaps = bitmapRegistry();
    bitmaps.init();
    bitmaps.load();
    bitmaps.setDefinition("bitmap-level");
    bitmaps.load();
    soundRegistry().init();
    soundRegistry().load();
    fontRegistry().init();
    fontRegistry().load();
}

void CStatePlay::loadImageSet(const std::string& imageSet) {
    CAssetBitmap& bitmaps = bitmapRegistry();
    bitmaps.unload();
    bitmaps.init();
    bitmaps.load();
    bitmaps.setDefinition(imageSet.c_str());
    bitmaps.load();
}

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

    world.characterIsJuno = 1;
    if (world.courseNumber < 1 || world.courseNumber > 4) world.courseNumber = 1;

    loadRecords(records());

    loadPlayAssets();
    if (anvilPending) queueSound(sound, "ANVIL_SFX");

    runSelectionScreen();

    screen.setCursorVisible(0);
    setMouseCapture(in, 1);
    generateCourse();
    loadCourseFile();
    sound.selectSong(world.courseNumber - 1);
    startRunRecording(world, tuning, course);
}

void CStatePlay::cleanup() {
    saveFinishedRun(world);
    resetWorld();
    releaseAllAssets();
    display().confineMouse();
}
