/*
 * Shows the local records per course and works with each course's kept best run. When the page
 * opens, every run is loaded and re-simulated, and marked verified only if it finishes in exactly
 * the recorded best time. From the table a run can be watched (number or click), raced if verified
 * (Shift and number, or the "Race it" line), or uploaded (U then number, or the Upload line). W
 * switches to a world view fed by a WorldRecords object that is polled every pass. A world run
 * that arrives is either watched on the spot or, when asked to race, handed out through
 * RecordsPageChoice as the page closes.
 */
#include "pages/records_page.h"

#include <cstdlib>
#include <memory>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "engine/engine.h"
#include "core/headless_system_driver.h"
#include "core/system_driver.h"
#include "core/timer.h"
#include "datafiles/records.h"
#include "datafiles/replay_file.h"
#include "input/input.h"
#include "pages/page_loop.h"
#include "netrecords/world_records.h"
#include "options/records_options.h"
#include "replay/replay_run.h"
#include "replay/replay_viewer.h"
#include "replay/run_saving.h"
#include "ride/ride.h"
#include "view/play_assets.h"
#include "view/ride_view.h"

namespace {

using namespace pagekeys;

// Key slots of the number keys 1 to 4 (a slot is the key code less one).
constexpr int32_t SLOT_1 = KEY_1 - 1;
// Slots for U, W and R, worked out the same way as for the number keys.
constexpr int32_t SLOT_U = KEY_U - 1;
constexpr int32_t SLOT_W = KEY_W - 1;
constexpr int32_t SLOT_R = KEY_R - 1;

// Layout: the page's panel, a label column and one column per course.
constexpr int LABEL_X = 70;
// One column per course, 140 px apart; clicks count within 68 px of a centre.
constexpr int COLUMN_X[RECORD_COURSES] = {430, 570, 710, 850};
constexpr int COLUMN_HALF_WIDTH = 68;
constexpr int HEADER_Y = 150;
constexpr int FIRST_ROW_Y = 215;
constexpr int ROW_SPACING = 45;
// The run rows follow the five record rows: WATCH_Y is 215 + 225 + 20 = 460, then marks at 495,
// race at 533, upload at 566 and status at 600.
constexpr int WATCH_Y = FIRST_ROW_Y + 5 * ROW_SPACING + 20;
constexpr int MARK_Y = WATCH_Y + 35;
constexpr int RACE_Y = MARK_Y + 38;
constexpr int UPLOAD_Y = RACE_Y + 33;
constexpr int STATUS_Y = UPLOAD_Y + 34;
constexpr int WORLD_LABEL_X = 830;
// The footer line sits at 728 - 40 = 688.
constexpr int FOOTER_Y = PANEL_Y2 - 40;

// The World view's course tabs and list columns.
constexpr int TAB_X[RECORD_COURSES] = {230, 410, 590, 770};
constexpr int TAB_Y = 140;
constexpr int TAB_HALF_WIDTH = 80;
constexpr int RANK_X = 100;
constexpr int PLAYER_X = 170;
constexpr int TIME_X = 560;

// Indexed by the same row number used for records().values[c][row] and by drawValue.
const char* const ROW_LABELS[RECORD_VALUES] = {"Best Time", "Most Lives", "Fewest Times Caught", "Fewest Collisions",
                                              "Fewest Crashes"};

struct CourseReplay {
    std::unique_ptr<Replay> replay;   // null when the course has no kept best run
    bool verified = false;            // re-simulates to its own result, and that time is the best time
};

// Holds each kept best run to the installed courses without touching the screen, the sound,
// the player's ride or the game's random numbers.
void checkBestRuns(CourseReplay (&runs)[RECORD_COURSES]) {
    for (int c = 0; c < RECORD_COURSES; ++c) {
        // Cleared first, so a course with no file, or a file that fails to load, keeps a null
        // replay.
        runs[c] = CourseReplay();
        auto replay = std::make_unique<Replay>();
        std::string detail;
        // A file that loads but names another course is skipped as well.
        if (loadReplay(bestReplayPath(c + 1), *replay, detail) != ReplayStatus::OK || replay->course != c + 1) continue;
        const ReplayVerdict verdict = verifyReplay(*replay);
        // Verified only if the re-simulation agrees, the run finished, and its time equals the
        // stored best time.
        runs[c].verified = verdict.verified && replay->summary.completed &&
                           replay->summary.time == records().values[c][RECORD_BEST_TIME];
        // Unverified runs are still kept so they can be watched, though never raced.
        runs[c].replay = std::move(replay);
    }
}

// Draws one record value centred at x, where -1 means none.
void drawValue(BITMAP* buffer, ALFONT_FONT* font, int x, int y, int row, int32_t value) {
    if (value == -1) {
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "-");
    } else if (row == RECORD_BEST_TIME) {
        // Times are in hundredths: 4210 shows as "42.1 sec".
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "%.1f sec", static_cast<double>(value / 100.0f));
    } else if (row == RECORD_MOST_LIVES) {
        // Lives are shown one less than stored: a stored 4 shows as 3.
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "%i", value - 1);
    } else {
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "%i", value);
    }
}

// Redraws the local records view: the value table, the run rows per course, the upload row only
// when a records server is set, the status line and the footer hints.
void drawPage(BITMAP* buffer, const CourseReplay (&runs)[RECORD_COURSES], const WorldRecords& world, int w) {
    drawPagePanel(buffer, "Records");
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    for (int c = 0; c < RECORD_COURSES; ++c) {
        ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], HEADER_Y, 0, "Course %i", c + 1);
    }
    for (int row = 0; row < RECORD_VALUES; ++row) {
        const int y = FIRST_ROW_Y + row * ROW_SPACING;
        ttf_textprintf_aa(buffer, body, LABEL_X, y, 0, "%s", ROW_LABELS[row]);
        for (int c = 0; c < RECORD_COURSES; ++c) drawValue(buffer, body, COLUMN_X[c], y, row, records().values[c][row]);
    }
    ttf_textprintf_aa(buffer, body, LABEL_X, WATCH_Y, 0, "Best Run");
    for (int c = 0; c < RECORD_COURSES; ++c) {
        if (!runs[c].replay) {
            ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], WATCH_Y, 0, "-");
            continue;
        }
        ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], WATCH_Y, 0, "Watch (%i)", c + 1);
        // "Race it" appears only under verified runs, which matches the check when a race is asked
        // for.
        ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], MARK_Y, 0, runs[c].verified ? "Verified" : "Not verified");
        if (runs[c].verified) ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], RACE_Y, 0, "Race it");
    }
    const bool online = recordsOptions().enabled();
    if (online) {
        ttf_textprintf_aa(buffer, body, LABEL_X, UPLOAD_Y, 0, "World Records");
        for (int c = 0; c < RECORD_COURSES; ++c) {
            if (runs[c].replay) ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], UPLOAD_Y, 0, "Upload");
        }
    }
    const int lit = makecol(40, 110, 200);
    ttf_textprintf_centre_aa(buffer, body, w / 2, STATUS_Y, lit, "%s", world.line.c_str());
    ttf_textprintf_centre_aa(buffer, body, w / 2, FOOTER_Y - 62, 0,
                             "Click a course or press its number to watch its best run. Esc returns.");
    ttf_textprintf_centre_aa(buffer, body, w / 2, FOOTER_Y - 31, 0,
                             "Click \"Race it\" or press Shift and the number to race a verified best run.");
    if (online) {
        ttf_textprintf_aa(buffer, body, LABEL_X, FOOTER_Y, 0, "U and a number upload that run.");
        ttf_textprintf_centre_aa(buffer, body, WORLD_LABEL_X, FOOTER_Y, lit, "World (W)");
    } else {
        ttf_textprintf_centre_aa(buffer, body, w / 2, FOOTER_Y, 0,
                                 "Set a records server on the options page for the world records.");
    }
}

// The box around "World (W)": x from 741 to 919, y from 681 to 723.
bool onWorldLabel(int x, int y) { return y > FOOTER_Y - 8 && y < FOOTER_Y + 36 && x > WORLD_LABEL_X - 90 && x < WORLD_LABEL_X + 90; }

// The course column under the pointer, or -1.
int columnAt(int x, int y) {
    if (y <= HEADER_Y - 10 || y >= UPLOAD_Y + 36) return -1;
    for (int c = 0; c < RECORD_COURSES; ++c) {
        if (x > COLUMN_X[c] - COLUMN_HALF_WIDTH && x < COLUMN_X[c] + COLUMN_HALF_WIDTH) return c;
    }
    return -1;
}

// Shows a best run on the play screen at its own speed, then puts the selection back as it was:
// its pictures, its music, the player's choices.
void watchBestRun(Ride& ride, const Replay& replay) {
    CInput& in = input();
    CAudio& sound = audio();
    SystemDriver& system = systemDriver();
    PlayWorld& world = ride.world;
    // Kept before the showing and put back after it, so the player's own choices survive the
    // replay.
    const uint8_t juno = world.characterIsJuno;
    const uint8_t practice = world.practiceMode;

    ReplayViewer viewer;
    viewer.start(ride, replay);
    bool watching = true;
    while (watching) {
        runGamePass(
            [&] {
                pollInput(in);
                watching = viewer.tick(ride);
                return watching;
            },
            [&] {
                quitIfCloseRequested();
                serviceAudio(sound);
                if (watching) drawRideView(ride);
            });
        // Rests 1 ms only when no timer tick is due, so the loop neither spins nor falls behind.
        if (!gameTimer().hasPendingTick()) system.rest(1);
    }
    viewer.stop();

    world.characterIsJuno = juno;
    world.practiceMode = practice;
    // Both flags are cleared before resetting the world, so the next real ride does not start in a
    // leave or pause left over from the showing.
    world.leaveRequested = 0;
    world.pauseStamp = 0;
    ride.resetWorld();
    restorePlayPictures();
    sound.selectSong(4);
    // Esc that ended the showing is still down: the page must not take it as its own.
    waitForEscRelease();
}

}  // namespace

// Draws the World view for world.course, which counts from 1: the course tabs with the current one
// lit, up to WORLD_ROWS entries with the selected one lit, and the status line.
void drawWorldView(BITMAP* buffer, const WorldRecords& world) {
    drawPagePanel(buffer, "World Records");
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    const int lit = makecol(40, 110, 200);
    for (int c = 1; c <= RECORD_COURSES; ++c) {
        const int colour = c == world.course ? lit : 0;
        if (c == world.course)
            rectfill(buffer, TAB_X[c - 1] - TAB_HALF_WIDTH, TAB_Y - 6, TAB_X[c - 1] + TAB_HALF_WIDTH, TAB_Y + 32,
                     makecol(225, 235, 250));
        ttf_textprintf_centre_aa(buffer, body, TAB_X[c - 1], TAB_Y, colour, "Course %i", c);
    }
    const std::vector<WorldRecord>& list = world.lists[world.course - 1];
    // An empty list reads "No runs on this course yet" once its list has been fetched, and "-"
    // before that.
    if (list.empty()) {
        ttf_textprintf_aa(buffer, body, PLAYER_X, WORLD_FIRST_ROW_Y, 0, "%s",
                          world.listed[world.course - 1] ? "No runs on this course yet" : "-");
    }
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

// Returns the list row under the pointer and sets column to 0 for the name area, 1 for Watch or 2
// for Race. column is left untouched when -1 is returned.
int worldRowAt(int x, int y, int& column) {
    if (y < WORLD_FIRST_ROW_Y - 5) return -1;
    const int row = (y - WORLD_FIRST_ROW_Y + 5) / WORLD_ROW_SPACING;
    if (row >= WORLD_ROWS || x < PANEL_X1 || x > PANEL_X2) return -1;
    // Race is tested first, so a click more than 55 px left of Race but past Watch's left edge
    // counts as Watch.
    column = x > WORLD_RACE_X - 55 ? 2 : (x > WORLD_WATCH_X - 60 ? 1 : 0);
    return row;
}

// Returns the course (1 to 4) whose tab is under the pointer, or 0 for none.
int worldCourseAt(int x, int y) {
    if (y < TAB_Y - 6 || y > TAB_Y + 32) return 0;
    for (int c = 0; c < RECORD_COURSES; ++c) {
        if (x > TAB_X[c] - TAB_HALF_WIDTH && x < TAB_X[c] + TAB_HALF_WIDTH) return c + 1;
    }
    return 0;
}

RecordsPageChoice showRecordsPage(Ride& ride) {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    CAudio& sound = audio();
    // The runs are checked once on opening and again after each watch and on leaving the World
    // view, since the files may have changed.
    CourseReplay runs[RECORD_COURSES];
    checkBestRuns(runs);
    RecordsPageChoice choice;

    WorldRecords world;
    bool uploadArmed = false;   // U was pressed: the next number names the course

    runPage([&] {
        // Polled every pass, whichever view is up, so fetches and uploads move on and update
        // world.line.
        world.poll();
        const int x = system.mouseX(), y = system.mouseY();
        const bool click = queryAction(in, LEFT_PRESSED);
        int number = 0;
        // If several number keys are pressed in one pass, the highest wins.
        for (int c = 0; c < RECORD_COURSES; ++c) {
            if (queryAction(in, {DEVICE_KEYBOARD, SLOT_1 + c, CONTROL_JUST_PRESSED})) number = c + 1;
        }
        const bool wPressed = queryAction(in, {DEVICE_KEYBOARD, SLOT_W, CONTROL_JUST_PRESSED});

        if (world.shown) {
            const PageMoves moves = readPageMoves(in);
            const int count = static_cast<int>(world.lists[world.course - 1].size());
            // Only Esc or W leave the World view; the pad's back buttons do not. The pass then
            // returns STAY, so the page stays open.
            if (moves.backByEsc || wPressed) {
                world.shown = false;
            } else {
                if (number) world.showCourse(number);
                // The selection wraps: Up on the first entry goes to the last.
                if (moves.up && count) world.selected = (world.selected + count - 1) % count;
                if (moves.down && count) world.selected = (world.selected + 1) % count;
                // Enter fetches the selected run to watch, and R fetches it to race; what arrives
                // appears later in verifiedRun.
                if (moves.act) world.fetchSelected(false);
                if (queryAction(in, {DEVICE_KEYBOARD, SLOT_R, CONTROL_JUST_PRESSED})) world.fetchSelected(true);
                if (click) {
                    int column = 0;
                    const int row = worldRowAt(x, y, column);
                    if (const int tab = worldCourseAt(x, y)) world.showCourse(tab);
                    if (row >= 0 && row < count) {
                        world.selected = row;
                        // A click on a row always selects it; one on Watch or Race also fetches
                        // that run.
                        if (column > 0) world.fetchSelected(column == 2);
                    }
                }
            }
            // A raced world run closes the page at once, and the run moves into the choice along
            // with its course.
            if (world.verifiedRun && world.verifiedForRace) {
                // A world record raced: the page closes, and the run rides along as the ghost.
                queueSound(sound, "BUMP_SFX");
                choice.course = world.verifiedRun->course;
                choice.run = std::move(world.verifiedRun);
                return PageStep::CLOSE;
            }
            // A watched world run is dropped afterwards, and the cursor and mouse are set back for
            // the page.
            if (world.verifiedRun) {
                queueSound(sound, "BUMP_SFX");
                watchBestRun(ride, *world.verifiedRun);
                world.verifiedRun.reset();
                screen.setCursorVisible(1);
                setMouseCapture(in, 0);
            }
            if (world.shown) {
                drawWorldView(screen.backBuffer, world);
                screen.present();
                return PageStep::STAY;
            }
            // The World view was left in this pass, so the local view is drawn from freshly
            // checked runs.
            checkBestRuns(runs);
            drawPage(screen.backBuffer, runs, world, system.screenWidth());
            screen.present();
            return PageStep::STAY;
        }

        if (queryAction(in, ESC_PRESSED)) return PageStep::CLOSE_BY_ESC;
        // U arms an upload, so the next number uploads that course's run instead of choosing it.
        if (queryAction(in, {DEVICE_KEYBOARD, SLOT_U, CONTROL_JUST_PRESSED})) {
            uploadArmed = true;
            world.line = recordsOptions().enabled() ? "Upload: press the course's number" : "";
            if (!recordsOptions().enabled()) world.upload(1);
        }
        int chosen = -1;
        bool race = false;
        // An armed upload takes the number and disarms itself, whatever the upload's outcome.
        if (number && uploadArmed) {
            uploadArmed = false;
            world.upload(number);
        } else if (number) {
            chosen = number - 1;
            // With Shift held the number asks to race; without it, to watch.
            race = queryAction(in, {DEVICE_KEYBOARD, slotOfKeyCode(KEY_LSHIFT), CONTROL_HELD}) ||
                   queryAction(in, {DEVICE_KEYBOARD, slotOfKeyCode(KEY_RSHIFT), CONTROL_HELD});
        }
        // W, or a click on the World label when a server is set, opens the World view on its
        // current course.
        if (wPressed || (click && recordsOptions().enabled() && onWorldLabel(x, y))) {
            world.showCourse(world.course);
        } else if (click) {
            const int column = columnAt(x, y);
            // A click in the upload band uploads only when that course has a run; otherwise the
            // click chooses its column, and y below 525 means the "Race it" line. A click outside
            // every column leaves chosen at -1.
            if (column >= 0 && recordsOptions().enabled() && y > UPLOAD_Y - 8 && y < UPLOAD_Y + 36) {
                if (runs[column].replay) world.upload(column + 1);
            } else {
                chosen = column;
                race = y > RACE_Y - 8;
            }
        }
        // Only a verified best run is raced: its ghost is worked out from it.
        if (chosen >= 0 && race && runs[chosen].verified) {
            queueSound(sound, "BUMP_SFX");
            // Only the course is set here, so choice.run stays empty.
            choice.course = chosen + 1;
            return PageStep::CLOSE;
        }
        // A race asked for on an unverified run does nothing, since this branch needs !race.
        if (chosen >= 0 && !race && runs[chosen].replay) {
            queueSound(sound, "BUMP_SFX");
            watchBestRun(ride, *runs[chosen].replay);
            screen.setCursorVisible(1);
            setMouseCapture(in, 0);
            checkBestRuns(runs);
        }
        drawPage(screen.backBuffer, runs, world, system.screenWidth());
        screen.present();
        return PageStep::STAY;
    });
    // Polls once more so the closing key now reads as held, and the screen below does not act on
    // it.
    pollInput(in);
    return choice;
}
