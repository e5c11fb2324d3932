// The world records as the records page uses them: uploading a kept best run, and the "World"
// view's state: the server's top ten of a course, from which a run is downloaded, held to this
// game's courses with verifyReplay and watched or raced. Requests run through RecordsClient,
// never blocking; the page polls each pass and shows one line of what came back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datafiles/records.h"
#include "datafiles/replay_file.h"
#include "netrecords/records_client.h"

struct WorldRecords {
    explicit WorldRecords(NetTimeouts timeouts = NetTimeouts()) : client(timeouts) {}

    RecordsClient client;
    std::string line;                                // the last answer, or what is in hand
    bool shown = false;                              // the World view is up
    int course = 1;                                  // the course it lists
    int selected = 0;                                // its lit row
    bool listed[RECORD_COURSES] = {};                // a list came for that course
    std::vector<WorldRecord> lists[RECORD_COURSES];
    int wantedList = 0;                              // a course whose list waits for the client
    int64_t wantedRun = 0;                           // a run to download once the client is free
    std::unique_ptr<Replay> verifiedRun;             // a downloaded run that passed verifyReplay
    int64_t verifiedId = 0;
    bool verifiedForRace = false;                    // it was asked for to race, not to watch
    bool raceWanted = false;

    // Sends replays/best-<course>.gdr under the player's name and key.
    void upload(int course);
    // Shows the World view of `course` and asks for its list (again).
    void showCourse(int course);
    // Downloads the run on the selected row of the shown list, to watch or to race.
    void fetchSelected(bool race);
    // Starts what waits and takes in an answer; a downloaded run is written to
    // replays/world-<id>.gdr, loaded and verified from there, then the file is removed.
    void poll();
};
