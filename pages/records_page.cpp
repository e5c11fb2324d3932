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

// Layout: the page's panel, a label column and one column per course.
constexpr int LABEL_X = 70;
constexpr int COLUMN_X[RECORD_COURSES] = {430, 570, 710, 850};
constexpr int COLUMN_HALF_WIDTH = 68;
constexpr int HEADER_Y = 150;
constexpr int FIRST_ROW_Y = 215;
constexpr int ROW_SPACING = 45;
constexpr int WATCH_Y = FIRST_ROW_Y + 5 * ROW_SPACING + 20;
constexpr int MARK_Y = WATCH_Y + 35;
constexpr int RACE_Y = MARK_Y + 40;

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
        runs[c] = CourseReplay();
        auto replay = std::make_unique<Replay>();
        std::string detail;
        if (loadReplay(bestReplayPath(c + 1), *replay, detail) != ReplayStatus::OK || replay->course != c + 1) continue;
        const ReplayVerdict verdict = verifyReplay(*replay);
        runs[c].verified = verdict.verified && replay->summary.completed &&
                           replay->summary.time == records().values[c][RECORD_BEST_TIME];
        runs[c].replay = std::move(replay);
    }
}

void drawValue(BITMAP* buffer, ALFONT_FONT* font, int x, int y, int row, int32_t value) {
    if (value == -1) {
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "-");
    } else if (row == RECORD_BEST_TIME) {
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "%.1f sec", static_cast<double>(value / 100.0f));
    } else if (row == RECORD_MOST_LIVES) {
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "%i", value - 1);
    } else {
        ttf_textprintf_centre_aa(buffer, font, x, y, 0, "%i", value);
    }
}

void drawPage(BITMAP* buffer, const CourseReplay (&runs)[RECORD_COURSES], int w) {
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
        ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], MARK_Y, 0, runs[c].verified ? "Verified" : "Not verified");
        if (runs[c].verified) ttf_textprintf_centre_aa(buffer, body, COLUMN_X[c], RACE_Y, 0, "Race it");
    }
    ttf_textprintf_centre_aa(buffer, body, w / 2, PANEL_Y2 - 95, 0,
                             "Click a course or press its number to watch its best run. Esc returns.");
    ttf_textprintf_centre_aa(buffer, body, w / 2, PANEL_Y2 - 65, 0,
                             "Click \"Race it\" or press Shift and the number to race a verified best run.");
}

// The course column under the pointer, or -1.
int columnAt(int x, int y) {
    if (y <= HEADER_Y - 10 || y >= RACE_Y + 35) return -1;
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
        if (!gameTimer().hasPendingTick()) system.rest(1);
    }
    viewer.stop();

    world.characterIsJuno = juno;
    world.practiceMode = practice;
    world.leaveRequested = 0;
    world.pauseStamp = 0;
    ride.resetWorld();
    restorePlayPictures();
    sound.selectSong(4);
    // Esc that ended the showing is still down: the page must not take it as its own.
    waitForEscRelease();
}

}  // namespace

int showRecordsPage(Ride& ride) {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    CAudio& sound = audio();
    CourseReplay runs[RECORD_COURSES];
    checkBestRuns(runs);
    int raced = 0;

    runPage([&] {
        if (queryAction(in, ESC_PRESSED)) return PageStep::CLOSE_BY_ESC;
        int chosen = -1;
        bool race = false;
        for (int c = 0; c < RECORD_COURSES; ++c) {
            if (queryAction(in, {DEVICE_KEYBOARD, SLOT_1 + c, CONTROL_JUST_PRESSED})) {
                chosen = c;
                race = queryAction(in, {DEVICE_KEYBOARD, slotOfKeyCode(KEY_LSHIFT), CONTROL_HELD}) ||
                       queryAction(in, {DEVICE_KEYBOARD, slotOfKeyCode(KEY_RSHIFT), CONTROL_HELD});
            }
        }
        if (queryAction(in, LEFT_PRESSED)) {
            chosen = columnAt(system.mouseX(), system.mouseY());
            race = system.mouseY() > RACE_Y - 8;
        }
        // Only a verified best run is raced: its ghost is worked out from it.
        if (chosen >= 0 && race && runs[chosen].verified) {
            queueSound(sound, "BUMP_SFX");
            raced = chosen + 1;
            return PageStep::CLOSE;
        }
        if (chosen >= 0 && !race && runs[chosen].replay) {
            queueSound(sound, "BUMP_SFX");
            watchBestRun(ride, *runs[chosen].replay);
            screen.setCursorVisible(1);
            setMouseCapture(in, 0);
            checkBestRuns(runs);
        }
        drawPage(screen.backBuffer, runs, system.screenWidth());
        screen.present();
        return PageStep::STAY;
    });
    pollInput(in);
    return raced;
}
