// A ride of one course without a display, a timer or sound: the ride's own input step and world
// update, fed one tick of input at a time. The same data, seed and input give the same ride.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/headless_system_driver.h"
#include "replay/ghost_path.h"

class Ride;
struct OwnCourse;

// The player's hand during one tick.
struct TickInput {
    int mouseDX = 0;      // horizontal mouse movement in pixels
    bool left = false;    // jump button
    bool right = false;   // tuck button
};

// The device the hand is on. The hand's intended movement goes through that device's limits and
// reaches the ride through the game's own input: keys pressed, the stick tilted, the mouse moved.
enum class Hand { MOUSE, KEYBOARD, PAD };
bool parseHand(const std::string& name, Hand& hand);

struct RideOptions {
    int course = 1;             // 1..4
    unsigned int seed = 1;      // srand(seed) just before the course is built
    bool practice = false;
    bool juno = true;
    Hand hand = Hand::MOUSE;
    // A player's course to ride instead of a drawn one (its base course replaces `course`); it
    // must outlive the session.
    const OwnCourse* ownCourse = nullptr;
    // The course file's name, which a recording of the ride names (see docs/replay-format.md).
    std::string ownCourseFileName;
    // A replay whose ghost rides along, worked out as the game works out a best run's ghost
    // (empty: none).
    std::string ghostReplay;
};

struct RideSummary {
    bool completed = false;
    int ticks = 0;
    int32_t time = 0;           // play clock hundredths at the end
    int32_t livesLeft = 0;
    int32_t crashes = 0, collisions = 0, caught = 0;
    int32_t firstCaughtTime = -1;   // play clock at the first catch, -1 if never caught
    int32_t headStart = 0;          // the monster's head start of this course, hundredths
};

class RideSession {
public:
    // Works in the current directory, which must hold data/ (see RideWorkspace).
    explicit RideSession(const RideOptions& options);
    ~RideSession();

    // Builds the course exactly as choosing it on the selection screen does, after working out the
    // ghost, if one was asked for, as the game does before a run.
    void buildCourse();
    // Why the ghost asked for is not riding along (empty when it is, or none was asked for).
    const std::string& ghostProblem() const { return ghostTrouble; }
    const GhostRace& ghost() const { return race; }
    // One logic tick; false once the run has ended (nothing is run then).
    bool tick(const TickInput& in);
    bool finished() const;
    int ticksRun() const { return ticks; }
    RideSummary summary() const;
    // One line of the world record: tick, clock, skier, angles, monster, counters.
    void printTrace(FILE* out) const;
    // The frame the game shows now, drawn by the play screen's own drawing into the display's
    // back buffer and presented to the driver's screen bitmap (owned by the session). The play
    // screens' fonts must be loaded (loadPlayAssets before buildCourse).
    BITMAP* drawFrame();
    // Records the ride from here on (call right after buildCourse), as the game records a run.
    void startRecording();
    // Ends the recording and writes it as a replay file; false with the reason in `error`.
    bool saveRecording(const std::string& path, std::string& error);
    // Writes the built course in the stored-course format (16384 bytes); false with the reason
    // in `error`.
    bool exportCourse(const std::string& path, std::string& error) const;
    // Writes the built course as an own course file (.gdcourse) under `name`, based on the
    // course ridden; false with the reason in `error`.
    bool exportOwnCourse(const std::string& path, const std::string& name, std::string& error) const;

    Ride& ride() const { return *riding; }

private:
    void handOnDevice(const TickInput& in);
    void startGhost();

    RideOptions options;
    HeadlessSystemDriver driver;
    SystemDriver* previousDriver = nullptr;   // put back when the session ends
    std::unique_ptr<Ride> riding;
    int ticks = 0;
    int32_t firstCaughtTime = -1;
    GhostRace race;
    std::string ghostTrouble;
};

// A scratch working directory holding a link to a data folder, so a ride's records file never
// lands beside the player's own. Restores the previous directory when it goes.
class RideWorkspace {
public:
    explicit RideWorkspace(const std::string& dataDir);
    ~RideWorkspace();
    bool ok() const { return ready; }

private:
    std::string previous, dir;
    bool ready = false;
};

// Starts the library without a display, as the tools need it; safe to call more than once.
bool startHeadlessLibrary();
