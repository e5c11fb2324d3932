/*
 * Drives the World view of the records page. WorldRecords keeps at most one wanted list request
 * and one wanted run download. `poll()` first takes any finished answer from the client, then, if
 * the client is idle and a server is set, sends the next wanted request, with the list first. A
 * downloaded run is written to a file, loaded, verified and deleted again; only a verified run is
 * kept in memory, together with whether it was wanted for racing. The drawing and hit-test
 * functions share the layout constants from the header, so a click lands on what was drawn.
 */
#include "pages/world_records.h"

#include <allegro.h>

#include <cstdio>
#include <filesystem>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "base/atomic_file.h"
#include "base/paths.h"
#include "options/records_options.h"
#include "pages/page_loop.h"
#include "replay/replay_run.h"
#include "replay/run_saving.h"

namespace {

constexpr int TAB_X[RECORD_COURSES] = {230, 410, 590, 770};
constexpr int TAB_Y = 140;
constexpr int TAB_HALF_WIDTH = 80;
constexpr int RANK_X = 100;
constexpr int PLAYER_X = 170;
constexpr int TIME_X = 560;

const char* const NO_SERVER = "No records server: set one on the options page";

// Each downloaded run gets a file named by its id under the records folder's replays directory.
std::string worldRunPath(int64_t id) { return recordsFolderPath("replays/world-" + std::to_string(id) + ".gdr"); }

}  // namespace

// The kept best run is sent as the raw bytes of its file. If the client refuses while it is busy,
// the wait message is shown. If it refuses while idle, `line` keeps its previous text.
void WorldRecords::upload(int c) {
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
    if (client.upload(o.server, o.player, o.key, bytes)) {
        line = "Uploading the best run of course " + std::to_string(c) + "...";
    } else if (client.busy()) {
        line = "Wait for the answer in hand";
    }
}

// `shown` is set even for an out-of-range course. The list request is only recorded here; `poll()`
// sends it.
void WorldRecords::showCourse(int c) {
    shown = true;
    if (c < 1 || c > RECORD_COURSES) return;
    // Switching courses moves the selection back to the top row. Showing the same course again
    // keeps it.
    if (c != course) selected = 0;
    course = c;
    if (!recordsOptions().enabled()) {
        line = NO_SERVER;
        return;
    }
    // A later call overwrites an earlier one, so only the latest course is asked for.
    wantedList = c;
}

void WorldRecords::fetchSelected(bool race) {
    // `course` must already be 1 to 4, since it indexes `lists`. An empty list or an out-of-range
    // selection asks for nothing.
    const std::vector<WorldRecord>& list = lists[course - 1];
    if (selected < 0 || selected >= static_cast<int>(list.size())) return;
    // `poll()` treats a zero `wantedRun` as nothing wanted.
    wantedRun = list[selected].id;
    raceWanted = race;
}

void WorldRecords::poll() {
    NetAnswer answer;
    if (client.poll(answer)) {
        // The answer's line is shown first; the download branch below may replace it with the
        // result of the check.
        line = answer.line;
        if (answer.ok && answer.job == NetJob::TOP_LIST && answer.course >= 1 && answer.course <= RECORD_COURSES) {
            lists[answer.course - 1] = answer.records;
            listed[answer.course - 1] = true;
            // If the new list is shorter than the selected row, the selection moves back to row 0.
            if (selected >= static_cast<int>(answer.records.size())) selected = 0;
        }
        if (answer.ok && answer.job == NetJob::DOWNLOAD) {
            // Kept on disk only while it is checked: what is watched is what was verified.
            const std::string path = worldRunPath(answer.id);
            std::error_code ec;
            // An error here is not reported on its own; it shows up as the write failing below.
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
            // The file is removed on every path, including when it was never written, so no
            // downloaded run stays on disk.
            std::remove(path.c_str());
        }
    }
    // New requests wait until the client has answered its current one.
    if (client.busy() || !recordsOptions().enabled()) return;
    // When both are wanted, the list goes first and the run waits for a later poll.
    if (wantedList) {
        client.topList(recordsOptions().server, wantedList);
        line = "Asking for the world records of course " + std::to_string(wantedList) + "...";
        wantedList = 0;
    } else if (wantedRun) {
        client.download(recordsOptions().server, wantedRun);
        line = "Downloading run " + std::to_string(wantedRun) + "...";
        wantedRun = 0;
    }
}

void drawWorldView(BITMAP* buffer, const WorldRecords& world) {
    drawPagePanel(buffer, "World Records");
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    const int lit = makecol(40, 110, 200);
    for (int c = 1; c <= RECORD_COURSES; ++c) {
        // Only the current course's tab gets the light fill and the lit colour.
        const int colour = c == world.course ? lit : 0;
        if (c == world.course)
            rectfill(buffer, TAB_X[c - 1] - TAB_HALF_WIDTH, TAB_Y - 6, TAB_X[c - 1] + TAB_HALF_WIDTH, TAB_Y + 32,
                     makecol(225, 235, 250));
        ttf_textprintf_centre_aa(buffer, body, TAB_X[c - 1], TAB_Y, colour, "Course %i", c);
    }
    const std::vector<WorldRecord>& list = world.lists[world.course - 1];
    // Before any answer the list shows "-". After a successful empty answer it says the course has
    // no runs.
    if (list.empty()) {
        ttf_textprintf_aa(buffer, body, PLAYER_X, WORLD_FIRST_ROW_Y, 0, "%s",
                          world.listed[world.course - 1] ? "No runs on this course yet" : "-");
    }
    // At most WORLD_ROWS rows are drawn, even if the server sent more.
    for (int i = 0; i < static_cast<int>(list.size()) && i < WORLD_ROWS; ++i) {
        const WorldRecord& r = list[i];
        const int y = WORLD_FIRST_ROW_Y + i * WORLD_ROW_SPACING;
        const int colour = i == world.selected ? lit : 0;
        if (i == world.selected)
            rectfill(buffer, PANEL_X1 + 30, y - 5, PANEL_X2 - 30, y + 30, makecol(225, 235, 250));
        ttf_textprintf_aa(buffer, body, RANK_X, y, colour, "%i.", r.rank);
        ttf_textprintf_aa(buffer, body, PLAYER_X, y, colour, "%s", r.player.c_str());
        ttf_textprintf_aa(buffer, body, TIME_X, y, colour, "%s", worldTimeText(r.time).c_str());
        ttf_textprintf_centre_aa(buffer, body, WORLD_WATCH_X, y, colour, "Watch");
        ttf_textprintf_centre_aa(buffer, body, WORLD_RACE_X, y, colour, "Race");
    }
    ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, WORLD_STATUS_Y, lit, "%s", world.line.c_str());
    ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 90, 0,
                             "1 to 4 or a click choose the course. Up, Down and Enter watch a run, R races it.");
    ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 55, 0, "W or Esc: back to your records.");
}

int worldRowAt(int x, int y, int& column) {
    // Rows start 5 pixels above their text, matching the highlight drawn in `drawWorldView`.
    if (y < WORLD_FIRST_ROW_Y - 5) return -1;
    // Example: y = 250 gives (250 - 200) / 36 = 1, so row 1. From y = 560 on, the row would be 10
    // or more and is rejected below.
    const int row = (y - WORLD_FIRST_ROW_Y + 5) / WORLD_ROW_SPACING;
    if (row >= WORLD_ROWS || x < PANEL_X1 || x > PANEL_X2) return -1;
    // Race is picked right of x = 805 and Watch right of x = 680; example: x = 700 gives column 1.
    // On a miss, `column` is left untouched. A returned row can lie past the end of the list, so
    // callers check it against the list size.
    column = x > WORLD_RACE_X - 55 ? 2 : (x > WORLD_WATCH_X - 60 ? 1 : 0);
    return row;
}

int worldCourseAt(int x, int y) {
    // The band from TAB_Y - 6 to TAB_Y + 32 matches the drawn tab highlight.
    if (y < TAB_Y - 6 || y > TAB_Y + 32) return 0;
    for (int c = 0; c < RECORD_COURSES; ++c) {
        // Tabs are 160 wide and 180 apart, so the 20-pixel gaps between them return 0. Example: x
        // = 300 falls between 150 and 310, so course 1.
        if (x > TAB_X[c] - TAB_HALF_WIDTH && x < TAB_X[c] + TAB_HALF_WIDTH) return c + 1;
    }
    return 0;
}
