/*
 * Drives the world-records page through one RecordsClient. upload starts at once, while showCourse
 * and fetchSelected only note a wanted list or run, which poll starts once the client is idle, the
 * list first and one request per pass. Before that, poll takes any finished answer: a top list
 * replaces the stored list of its course, and a downloaded run is written to disk, loaded,
 * verified and deleted again, only a verified one being kept in memory with whether it was fetched
 * for a race. `line` always holds the latest answer or request.
 */
#include "netrecords/world_records.h"

#include <cstdio>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "options/records_options.h"
#include "replay/replay_run.h"
#include "replay/run_saving.h"

namespace {

const char* const NO_SERVER = "No records server: set one on the options page";

std::string worldRunPath(int64_t id) { return recordsFolderPath("replays/world-" + std::to_string(id) + ".gdr"); }

}  // namespace

void WorldRecords::upload(int c) {
    // No request is made without a server set on the options page.
    if (!recordsOptions().enabled()) {
        line = NO_SERVER;
        return;
    }
    std::string bytes;
    if (!readWholeFile(bestReplayPath(c), bytes)) {
        line = "Course " + std::to_string(c) + " has no kept best run to upload";
        return;
    }
    const RecordsOptions& o = recordsOptions();
    // A bad address also leaves the client busy until its answer is polled, so it first shows the
    // waiting line, which poll then replaces with the address error.
    if (client.upload(o.server, o.player, o.key, bytes)) {
        line = "Uploading the best run of course " + std::to_string(c) + "...";
    } else if (client.busy()) {
        line = "Wait for the answer in hand";
    }
}

void WorldRecords::showCourse(int c) {
    shown = true;
    // An out-of-range course only marks the page as shown.
    if (c < 1 || c > RECORD_COURSES) return;
    // Moving to another course starts its selection at the top.
    if (c != course) selected = 0;
    course = c;
    if (!recordsOptions().enabled()) {
        line = NO_SERVER;
        return;
    }
    // Only noted here; poll starts the request once the client is idle.
    wantedList = c;
}

void WorldRecords::fetchSelected(bool race) {
    // Relies on `course` being a course already shown, 1..RECORD_COURSES.
    const std::vector<WorldRecord>& list = lists[course - 1];
    if (selected < 0 || selected >= static_cast<int>(list.size())) return;
    wantedRun = list[selected].id;
    raceWanted = race;
}

void WorldRecords::poll() {
    NetAnswer answer;
    if (client.poll(answer)) {
        line = answer.line;
        // The course is checked before it indexes lists; a selection past the new list's end goes
        // back to the top.
        if (answer.ok && answer.job == NetJob::TOP_LIST && answer.course >= 1 && answer.course <= RECORD_COURSES) {
            lists[answer.course - 1] = answer.records;
            listed[answer.course - 1] = true;
            if (selected >= static_cast<int>(answer.records.size())) selected = 0;
        }
        if (answer.ok && answer.job == NetJob::DOWNLOAD) {
            // Kept on disk only while it is checked: what is watched is what was verified.
            const std::string path = worldRunPath(answer.id);
            std::error_code ec;
            // With an error_code this does not throw; a folder that cannot be made shows up as a
            // failed write.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            auto replay = std::make_unique<Replay>();
            std::string detail;
            if (!writeFileAtomically(path, answer.bytes).ok()) {
                line = "Run " + std::to_string(answer.id) + " could not be written to " + path;
            } else if (loadReplay(path, *replay, detail) != ReplayStatus::OK) {
                line = "Run " + std::to_string(answer.id) + " is no replay of this game: " + detail;
            } else {
                const ReplayVerdict verdict = verifyReplay(*replay);
                if (verdict.verified) {
                    verifiedRun = std::move(replay);
                    verifiedForRace = raceWanted;
                    verifiedId = answer.id;
                    line = "Run " + std::to_string(answer.id) + " verified here";
                } else {
                    line = "Run " + std::to_string(answer.id) + " does not verify here: " + verdict.reason;
                }
            }
            // Removed whatever the outcome; only the verified Replay in memory stays.
            std::remove(path.c_str());
        }
    }
    // A new request waits until the last answer has been taken.
    if (client.busy() || !recordsOptions().enabled()) return;
    if (wantedList) {
        // The list uses the client's default limit of 10.
        client.topList(recordsOptions().server, wantedList);
        line = "Asking for the world records of course " + std::to_string(wantedList) + "...";
        wantedList = 0;
    } else if (wantedRun) {
        client.download(recordsOptions().server, wantedRun);
        line = "Downloading run " + std::to_string(wantedRun) + "...";
        wantedRun = 0;
    }
}

