// A ride: one course ridden under its tuning, tick by tick. This is the face every driver of a
// ride calls: the play screen, a replay being watched or checked (--verify), the rider bot and
// the tools. It draws nothing and knows no screen: what a tick reads from outside comes through
// the ride's tape (ride_tape.h), so the same run can be ridden live, recorded and ridden again.
//
// The work is split by concern: run starts and tuning (ride.cpp), the input step
// (ride_input.cpp), the world update and the skier (skier_physics.cpp), objects (obstacles.cpp),
// the monster (monster.cpp), placement and ground queries (world_placement.cpp).
#pragma once

#include <allegro.h>

#include <cstdint>
#include <functional>
#include <string>

#include "datafiles/course_file.h"
#include "datafiles/tuning_vars.h"
#include "ride/play_world.h"

struct Replay;
struct OwnCourse;

// A player's own course, ridden instead of a drawn one under its base course's tuning (the
// world's course number names the base course). Its runs never touch the shipped courses'
// records: the best time is the course's own.
struct OwnCourseRide {
    bool active = false;
    std::string path;        // the course file
    std::string name;
    std::string id;          // ownCourseId: names the best time and the best replay
    CourseArrays ground;
    int32_t bestTime = -1;   // hundredths; -1 none yet
};

class Ride {
public:
    TuningVars tuning;
    CourseArrays course;
    PlayWorld world;
    OwnCourseRide own;

    // ---- run starts (ride.cpp) ----

    // Loads the tuning file play-<world.courseNumber> and its chain, then the image set it names
    // into the bitmap registry (the rider's sprite heights are part of the ride). 1 and nothing
    // loaded when the course number is negative or the file is missing.
    int loadCourseTuning(ConfigAfterLoad after);
    // A new run of the chosen course: its tuning and pictures, a course drawn afresh from rand()
    // with the stored course laid over it (or the own course, when one is chosen), and the run
    // start. 1 when the tuning could not be
    // loaded (the course is then only what a stored course file gives).
    int startNewRun();
    // Chooses the own course in the file at `path` for the next runs: its base course becomes the
    // world's course and its best time is read. "" when chosen, otherwise one line naming the file
    // and what is wrong with it (nothing is then chosen).
    std::string chooseOwnCourse(const std::string& path);
    // The same for a course already read (and checked); `path` names its best time's file ("" keeps
    // no best time).
    void chooseOwnCourse(const OwnCourse& course, const std::string& path);
    // Moves the rider of a run just started to course point `point`, as if every checkpoint
    // before it had been passed (the editor's "ride from here"; such a run is not recorded).
    void startFromPoint(int point);
    // The run start of a recorded run, on the recording's tuning and course; the tape then plays
    // the recording back. `replay` must outlive the playback.
    void startReplayedRun(const Replay& replay);

    // ---- one tick ----

    // The input step (ride_input.cpp): leaving, pause, jump and tuck, from the tape. `onLeave`,
    // when given, hears at once when the rider leaves the run with Esc.
    void inputStep(const std::function<void()>& onLeave = {});
    // The world update (skier_physics.cpp): effects, wind, the death countdown, the monster, the
    // skier and the camera.
    void update();

    // ---- parts of a tick, and placement ----

    int32_t groundHeightAt(int32_t x) const;
    fixed slopeAngleAt(int32_t x, int32_t groundY) const;
    // The rider at the start or at the last checkpoint passed, the monster behind, the camera.
    void placeSkier();
    void resetWorld();
    void skierStep();
    // The object at course point `section` under the rider.
    void testObjects(int section);
    void moveMonster();
    // The monster's voice; the play screen calls it with each frame it draws of the monster.
    void monsterSounds();

private:
    // What both run starts share: the clock, the counters, the course laid by `layCourse` and
    // the rider placed.
    void startRun(int32_t clockAtStart, const std::function<void()>& layCourse);
};
