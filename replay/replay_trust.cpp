#include "replay/replay_trust.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "assets/asset_registry.h"
#include "base/paths.h"
#include "course/course_generation.h"
#include "course/course_rules.h"
#include "datafiles/own_course_file.h"
#include "ride/ride.h"
#include "ride/ride_tape.h"
#include "ride/rider.h"

namespace {

// The installed data does not change under a running game; a course is read once per data folder.
std::string dataKey(int number) {
    std::string key = nativePath("data\\states\\play-" + std::to_string(number) + ".hms");
    if (!key.empty() && key[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here)) key = std::string(here) + "/" + key;
    }
    return key;
}

bool loadInstalled(int number, InstalledCourse& out, std::string& why) {
    // The tuning is read as a run start reads it, into a ride of its own; the configuration the
    // game had selected is put back afterwards.
    auto ride = std::make_unique<Ride>();
    ride->world.courseNumber = number;
    std::string imageSet;
    push_config_state();
    const std::string name = "play-" + std::to_string(number);
    const int failed = loadTuningFile(ride->tuning, name.c_str(), ConfigAfterLoad::DESELECT, &imageSet);
    pop_config_state();
    if (failed) {
        why = "the installed data has no course " + std::to_string(number);
        return false;
    }
    out.tuning = ride->tuning;
    out.cover = overlayStoredCourse(storedCoursePath(number), out.stored);

    // The rider's pictures come from the set the course build loads, in a registry of their own
    // so the game's pictures stay as they are.
    CAssetBitmap pictures;
    push_config_state();
    pictures.loadSet(imageSet.empty() ? std::string("bitmap-level") : imageSet);
    pop_config_state();
    for (int juno = 0; juno < 2; ++juno) {
        const Rider& rider = riderFor(juno != 0);
        BITMAP* standing = pictures.get(bodyPicture(rider, false));
        BITMAP* crouched = pictures.get(bodyPicture(rider, true));
        out.standingHeight[juno] = standing ? standing->h : -1;
        out.crouchedHeight[juno] = crouched ? crouched->h : -1;
    }
    pictures.unload();
    return true;
}

std::string describeTick(uint32_t tick) {
    char text[64];
    std::snprintf(text, sizeof text, "tick %u (%.2f s)", tick, tick / 40.0);
    return text;
}

std::unique_ptr<CourseArrays> courseOf(const Replay& replay) {
    auto course = std::make_unique<CourseArrays>();
    std::memcpy(course->courseHeight, replay.courseHeight, sizeof course->courseHeight);
    std::memcpy(course->courseObject, replay.courseObject, sizeof course->courseObject);
    return course;
}

}  // namespace

bool installedCourse(int number, const InstalledCourse*& out, std::string& why) {
    static std::map<std::string, std::unique_ptr<InstalledCourse>> loaded;
    const std::string key = dataKey(number);
    auto found = loaded.find(key);
    if (found == loaded.end()) {
        auto course = std::make_unique<InstalledCourse>();
        if (!loadInstalled(number, *course, why)) return false;
        found = loaded.emplace(key, std::move(course)).first;
    }
    out = found->second.get();
    return true;
}

std::string installedCourseBreach(const Replay& replay, const InstalledCourse& installed) {
    const std::string course = "course " + std::to_string(replay.course);
    const std::string tuning = tuningDifference(replay.tuning, installed.tuning);
    if (!tuning.empty()) return "ridden on tuning other than the installed " + course + "'s: " + tuning;
    // The run start sets the clock to 0 before it builds the course and places the rider.
    if (replay.placementClock < 0) {
        return "the run starts at clock " + std::to_string(replay.placementClock) + ", before the run's clock starts at 0";
    }
    const std::string breach = courseRuleBreach(installed.tuning, *courseOf(replay), installed.stored, installed.cover);
    if (!breach.empty()) return "the course is not one the installed " + course + " makes: " + breach;
    return "";
}

std::string ownCourseBreach(const Replay& replay, const InstalledCourse& installed) {
    const std::string path = ownCoursesFolder() + "/" + replay.ownCourseFile;
    auto file = std::make_unique<OwnCourse>();
    std::string detail;
    const OwnCourseStatus status = loadOwnCourse(path, *file, detail);
    if (status != OwnCourseStatus::OK) {
        return "the course it names, " + path + ", " + ownCourseStatusText(status) + " (" + detail + ")";
    }
    if (ownCourseId(*file) != replay.ownCourseId) {
        return "the course file " + path + " holds another course than the one ridden (" + ownCourseId(*file) +
               ", the replay's " + replay.ownCourseId + ")";
    }
    if (file->baseCourse != replay.course) {
        return "the course file " + path + " is ridden as course " + std::to_string(file->baseCourse) +
               ", the replay as course " + std::to_string(replay.course);
    }
    TuningVars tuning = installed.tuning;
    auto laid = std::make_unique<CourseArrays>();
    layOwnCourse(tuning, file->course, *laid);
    const std::string difference = tuningDifference(replay.tuning, tuning);
    if (!difference.empty()) return "ridden on tuning other than course " + std::to_string(replay.course) + "'s: " + difference;
    if (replay.placementClock < 0) {
        return "the run starts at clock " + std::to_string(replay.placementClock) + ", before the run's clock starts at 0";
    }
    for (int i = 0; i < COURSE_POINTS; ++i) {
        if (replay.courseHeight[i] != laid->courseHeight[i] || replay.courseObject[i] != laid->courseObject[i]) {
            return "the course ridden differs from " + path + " at point " + std::to_string(i);
        }
    }
    return "";
}

std::string RideAudit::beforeTick(const Ride& ride, uint32_t tick) const {
    if (tick >= replay.ticks.size()) return "";
    // The tree test reads the height the last frame drawn left: the body in the pose the ride
    // was in after the tick before, or, when no frame was drawn in between (or the rider was
    // down and not drawn standing), the height the ride itself had then.
    const int32_t height = replay.ticks[tick].spriteHeight;
    const PlayWorld& w = ride.world;
    const int juno = w.characterIsJuno ? 1 : 0;
    const int32_t pose = w.tucking ? installed.crouchedHeight[juno] : installed.standingHeight[juno];
    if (height == w.skierSpriteHeight || (w.deathCountdown < 0 && height == pose)) return "";
    return "the rider's sprite height at " + describeTick(tick) + " is " + std::to_string(height) +
           ", not the height of the rider's picture in its pose (" + std::to_string(pose) + ") or the one before (" +
           std::to_string(w.skierSpriteHeight) + ")";
}

std::string RideAudit::afterTick(uint32_t tick) {
    const RideTape::OutsideClock& outside = rideTape().outsideClock();
    if (outside.wentBack) return "the clock runs backwards at " + describeTick(outside.wentBackTick);
    // Twice the figures, so that 2.5 hundredths a tick stays whole.
    const int64_t due = int64_t{tick} * 5;
    const int64_t told = outside.passedAtTickStart * 2;
    const int64_t behind = (due - told) / 2;
    const int64_t ahead = (told - due) / 2;
    if (behind > clock.mostBehind) clock.mostBehind = behind;
    if (ahead > clock.mostAhead) clock.mostAhead = ahead;
    if (due - told > 2 * CLOCK_BEHIND_LIMIT) {
        return "the clock runs slower than the ticks: at " + describeTick(tick) + " it tells " +
               std::to_string(outside.passedAtTickStart) + " hundredths since the start, the ticks " +
               std::to_string(due / 2);
    }
    if (told - due > 2 * CLOCK_AHEAD_LIMIT) {
        return "the clock runs faster than the ticks: at " + describeTick(tick) + " it tells " +
               std::to_string(outside.passedAtTickStart) + " hundredths since the start, the ticks " +
               std::to_string(due / 2);
    }
    return "";
}
