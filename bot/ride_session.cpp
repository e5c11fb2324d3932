/*
 * Runs one course without a display, timer or sound: for its lifetime the session puts its own
 * headless system driver in place of the active one, and turns each tick's input into mouse moves,
 * key presses or stick tilt on that driver. The game's own input step and world update then read
 * that driver. Call buildCourse first; it seeds rand, works out the ghost and starts the run.
 * Optionally call startRecording, then call tick until it returns false. summary, printTrace and
 * drawFrame read whatever state the last tick left. RideWorkspace gives the ride a scratch
 * directory that links to the data folder, and puts the old directory back when it is destroyed.
 */
#include "bot/ride_session.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "assets/asset_registry.h"
#include "audio/audio.h"
#include "core/display.h"
#include "engine/engine.h"
#include "core/timer.h"
#include "datafiles/own_course_file.h"
#include "input/input.h"
#include "input/ride_controls.h"
#include "ride/ride.h"
#include "ride/ride_clock.h"
#include "ride/ride_tape.h"
#include "ride/rider.h"
#include "view/ghost_view.h"
#include "view/ride_view.h"

namespace fs = std::filesystem;

// The static flag makes later calls return true without installing again; a failed install leaves
// the flag false, so the next call tries again.
bool startHeadlessLibrary() {
    static bool started = false;
    if (!started) {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
        set_color_depth(16);
        started = true;
    }
    return true;
}

// On an unknown name `hand` is left as it was and the result is false.
bool parseHand(const std::string& name, Hand& hand) {
    if (name == "mouse") hand = Hand::MOUSE;
    else if (name == "keyboard") hand = Hand::KEYBOARD;
    else if (name == "pad") hand = Hand::PAD;
    else return false;
    return true;
}

namespace {

// The stick position that leans by `lean`: the least tilt that gives it, within the stick's range.
int stickPositionFor(int32_t lean) {
    // A lean of exactly STICK_LEAN_PER_TICK traces to beyond = span and position = 128 -
    // STICK_DEAD_ZONE + STICK_DEAD_ZONE - 1 = 127, the top of the positive range; the negative
    // side is clamped to -128 instead.
    if (lean == 0) return 0;
    const int32_t span = 128 - STICK_DEAD_ZONE;
    const int32_t size = lean < 0 ? -lean : lean;
    // Ceiling division, so the tilt chosen never leans less than asked.
    const int32_t beyond = (size * span + STICK_LEAN_PER_TICK - 1) / STICK_LEAN_PER_TICK;
    const int32_t position = beyond + STICK_DEAD_ZONE - 1;
    return lean < 0 ? -(position > 128 ? 128 : position) : (position > 127 ? 127 : position);
}

}  // namespace

// Saves the active driver and installs the session's own, so every systemDriver() call in game
// code reaches the headless one until the destructor. The mouse starts in the middle of the
// screen, and a joystick is reported only for the pad hand.
RideSession::RideSession(const RideOptions& rideOptions) : options(rideOptions), riding(std::make_unique<Ride>()) {
    previousDriver = &systemDriver();
    setSystemDriver(&driver);
    driver.keepScreen = false;
    driver.mx = driver.width / 2;
    driver.my = driver.height / 2;
    driver.joysticksPresent = options.hand == Hand::PAD ? 1 : 0;
    JOYSTICK_INFO& pad = driver.sticks[0];
    pad.num_sticks = 1;
    pad.num_buttons = JOYSTICK_BUTTON_COUNT;
    pad.stick[0].num_axis = 2;
    CInput& in = input();
    in = CInput();
    installDevices(in, 1, 1, options.hand == Hand::PAD ? 1 : 0);
    setMouseCapture(in, 1);
    // Default bindings, so the keys and pad buttons that handOnDevice presses are the ones the
    // game reads.
    controlBindings() = defaultBindings();
}

RideSession::~RideSession() {
    // Closes any recording still open and throws it away before the old driver comes back.
    Replay unused;
    rideTape().endRecording(riding->world, unused);
    setSystemDriver(previousDriver);
}

void RideSession::startRecording() { rideTape().beginRecording(riding->world, riding->tuning, riding->course, options.seed); }

bool RideSession::saveRecording(const std::string& path, std::string& error) {
    auto replay = std::make_unique<Replay>();
    if (!rideTape().endRecording(riding->world, *replay)) {
        error = "nothing was recorded";
        return false;
    }
    // A ride of a player's course stores the course's id and file name, falling back to
    // "course.gdcourse" when no name was given.
    if (riding->own.active) {
        replay->ownCourseId = riding->own.id;
        replay->ownCourseFile = options.ownCourseFileName.empty() ? "course.gdcourse" : options.ownCourseFileName;
    }
    return saveReplay(path, *replay, error);
}

void RideSession::buildCourse() {
    PlayWorld& world = riding->world;
    world.courseNumber = options.course;
    world.practiceMode = options.practice ? 1 : 0;
    world.characterIsJuno = options.juno ? 1 : 0;
    world.leaveRequested = 0;
    // The own course is chosen before srand, so choosing it takes no part in the seeded draws.
    if (options.ownCourse) riding->chooseOwnCourse(*options.ownCourse, "");
    srand(options.seed);
    // Worked out after the seed is set, so a draw the ghost took from the game's rand() would
    // show in the course drawn next.
    startGhost();
    riding->startNewRun();
    // Sounds queued while building are dropped, since nothing plays them.
    audio().pendingSounds.clear();
    // Resetting ticks restarts the play clock that tick() derives at 0.
    ticks = 0;
    firstCaughtTime = -1;
}

void RideSession::handOnDevice(const TickInput& in) {
    const ControlBindings& keys = controlBindings();
    switch (options.hand) {
    case Hand::MOUSE:
        driver.mx += in.mouseDX;
        // Left maps to bit 1 and right to bit 2 of the button mask.
        driver.buttons = (in.left ? 1 : 0) | (in.right ? 2 : 0);
        break;
    case Hand::KEYBOARD:
        // A lean key is down or up: the hand presses it for any lean of half a key's worth or more.
        driver.keyState[keys.key[ACTION_LEAN_LEFT]] = in.mouseDX <= -KEY_LEAN_PER_TICK / 2;
        driver.keyState[keys.key[ACTION_LEAN_RIGHT]] = in.mouseDX >= KEY_LEAN_PER_TICK / 2;
        driver.keyState[keys.key[ACTION_JUMP]] = in.left;
        driver.keyState[keys.key[ACTION_TUCK]] = in.right;
        break;
    case Hand::PAD: {
        // The lean is clamped to the stick's full range of plus or minus STICK_LEAN_PER_TICK
        // before it becomes a tilt.
        const int32_t lean = in.mouseDX < -STICK_LEAN_PER_TICK   ? -STICK_LEAN_PER_TICK
                             : in.mouseDX > STICK_LEAN_PER_TICK ? STICK_LEAN_PER_TICK
                                                                : in.mouseDX;
        JOYSTICK_INFO& pad = driver.sticks[0];
        pad.stick[0].axis[0].pos = stickPositionFor(lean);
        pad.button[keys.padButton[ACTION_JUMP]].b = in.left;
        pad.button[keys.padButton[ACTION_TUCK]].b = in.right;
        break;
    }
    }
}

void RideSession::startGhost() {
    // Stops any earlier race and clears old trouble first, so a rebuilt course with no ghost, or
    // with one that fails, leaves nothing riding.
    race.stop();
    ghostTrouble.clear();
    if (options.ghostReplay.empty()) return;
    auto replay = std::make_unique<Replay>();
    std::string detail;
    if (loadReplay(options.ghostReplay, *replay, detail) != ReplayStatus::OK) {
        ghostTrouble = options.ghostReplay + ": " + detail;
        return;
    }
    // The replay's own time stands for the best time the game's records would hold.
    GhostPath path;
    if (ghostOfReplay(*replay, options.course, replay->summary.time, path) != GhostSource::READY) {
        ghostTrouble = options.ghostReplay + ": no ghost of course " + std::to_string(options.course) +
                       " (another course, or a run not completed in \"DoziVar mode\" that verifies)";
        return;
    }
    race.start(std::move(path));
}

bool RideSession::finished() const { return riding->world.leaveRequested != 0; }

bool RideSession::tick(const TickInput& in) {
    if (finished()) return false;
    // The clock a real 40 Hz run shows at the start of this tick.
    RideClock::set(static_cast<int32_t>((static_cast<int64_t>(ticks) * 5) / 2));
    // The hand goes onto the driver before pollInput, so this tick's poll sees it.
    handOnDevice(in);

    Ride& play = *riding;
    // Kept so a catch made during this tick can be told apart from earlier ones.
    const int32_t caughtBefore = play.world.caughtCount;
    pollInput(input());
    play.inputStep();
    play.update();
    race.afterTick(play.world, tickClock());
    if (firstCaughtTime < 0 && play.world.caughtCount > caughtBefore) firstCaughtTime = RideClock::now();
    // What the frame drawn after this tick would record: the height of the body sprite shown.
    const char* body = bodyPicture(riderFor(play.world.characterIsJuno), play.world.tucking);
    // While deathCountdown is 0 or more, or no bitmap is registered under that name, the last
    // recorded height stands.
    if (play.world.deathCountdown < 0) {
        if (BITMAP* sprite = bitmapRegistry().get(body)) play.world.skierSpriteHeight = sprite->h;
    }
    audio().pendingSounds.clear();
    // Counted last, so the tick just run is ticks - 1.
    ++ticks;
    return true;
}

RideSummary RideSession::summary() const {
    const PlayWorld& world = riding->world;
    RideSummary s;
    const TuningVars& tuning = riding->tuning;
    // The run counts as complete only when it was left with enough checkpoints passed and at least
    // one passed, so a course needing none still needs one.
    s.completed = world.leaveRequested && world.checkpointsPassed >= tuning.cvar_mapCheckPointsNeeded &&
                  world.checkpointsPassed > 0;
    s.ticks = ticks;
    // The clock as it was set at the start of the last tick run.
    s.time = RideClock::now();
    s.livesLeft = world.livesLeft;
    s.crashes = world.crashCount;
    s.collisions = world.collisionCount;
    s.caught = world.caughtCount;
    s.firstCaughtTime = firstCaughtTime;
    s.headStart = tuning.cvar_bossHeadstartHS;
    return s;
}

void RideSession::printTrace(FILE* out) const {
    const PlayWorld& w = riding->world;
    // The first field is the index of the tick just run, so -1 before any tick.
    std::fprintf(out, "%d %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d %d %d %d %d %d %d\n", ticks - 1,
                 static_cast<int>(RideClock::now()), w.skierX, w.skierY, w.skierSpeed, w.bodyAngle, w.boardAngle,
                 w.monsterX, w.monsterY, w.deathCountdown, w.livesLeft, w.checkpointsPassed, w.restartPoint,
                 w.crashCount, w.collisionCount, w.caughtCount);
}

BITMAP* RideSession::drawFrame() {
    CDisplay& screen = display();
    // Buffers are created on the first draw; if creating them fails, the result is nullptr.
    if (!screen.backBuffer && screen.createBuffers() != 0) return nullptr;
    // keepScreen is true only around drawRideView; ticks run with it false, as the constructor set
    // it.
    driver.keepScreen = true;
    GhostSight sight;
    sight.pose = race.pose();
    sight.juno = race.ghostIsJuno();
    sight.splitShown = race.splitShown(RideClock::now(), sight.split);
    drawRideView(*riding, &sight);
    driver.keepScreen = false;
    return driver.visibleScreen;
}

bool RideSession::exportCourse(const std::string& path, std::string& error) const {
    return saveStoredCourse(path, riding->course, error);
}

bool RideSession::exportOwnCourse(const std::string& path, const std::string& name, std::string& error) const {
    auto own = std::make_unique<OwnCourse>();
    own->name = name;
    own->author = "rider_bot";
    // The base course is the world's course number, which an own course may have replaced.
    own->baseCourse = riding->world.courseNumber;
    own->course = riding->course;
    return saveOwnCourse(path, *own, error);
}

RideWorkspace::RideWorkspace(const std::string& dataDir) {
    std::error_code error;
    // The old directory is recorded first, so the destructor restores it even if a later step
    // fails.
    previous = fs::current_path(error).string();
    const fs::path data = fs::absolute(dataDir, error);
    if (!fs::is_directory(data, error)) return;
    std::string pattern = (fs::temp_directory_path(error) / "ride-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place; on failure dir stays empty and ready
    // stays false.
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;
    // The link makes data/ resolve relative to the scratch directory once it becomes current.
    fs::create_directory_symlink(data, fs::path(dir) / "data", error);
    if (error) return;
    fs::current_path(dir, error);
    ready = !error;
}

RideWorkspace::~RideWorkspace() {
    std::error_code ignored;
    if (!previous.empty()) fs::current_path(previous, ignored);
    // remove_all deletes the symlink itself, not the data folder it points to.
    if (!dir.empty()) fs::remove_all(dir, ignored);
}
