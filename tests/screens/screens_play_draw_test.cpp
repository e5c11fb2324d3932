// The play screen drawn into a memory back buffer with small solid test images and a real font.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/timer.h"
#include "datafiles/records.h"
#include "support/screens_fixture.h"
#include "effects/effect_layer.h"
#include "screens/play_state.h"
#include "ride/ride_clock.h"

namespace {

// The fake driver and the back buffer are both this size, so screen columns map one to one onto
// the probes below.
constexpr int W = 800, H = 600;
constexpr int GROUND = 300;   // flat course height used unless a test shapes its own

// Every test draws the one shared play state, so SetUp saves its tuning, world and records and
// TearDown puts them back; without that a course shaped here would leak into later tests.
class PlayDrawTest : public ScreenTest {
protected:
    FakeSystemDriver driver;
    int bg = 0, white = 0;

    void SetUp() override {
        driver.width = W;
        driver.height = H;
        prepareScreen(W, H);
        ASSERT_TRUE(registerFonts()) << "the text layer could not load the test font";
        bg = makecol(0, 0, 128);
        white = makecol(255, 255, 255);
        registerImage("BG_IMG", W, H, bg);

        CStatePlay& play = playState();
        savedTuning = play.ride.tuning;
        savedWorld = play.ride.world;
        savedRecords = records();
        // A shift of 5 with a width of 32 puts course point i at world x i * 32; every x the
        // probes use (96 for point 3, 288 for point 9) is worked out from that.
        play.ride.tuning.sectionShift() = 5;
        play.ride.tuning.sectionWidth = 32;
        // These tops are how far each object rises above the ground line; with the images
        // registered below, the rock (16 tall) and the back tree (30 tall) reach 8 and 10 rows
        // below it.
        play.ride.tuning.cvar_objectsRockHeightTop = 8;
        play.ride.tuning.cvar_objectsBushHeightTop = 10;
        play.ride.tuning.cvar_objectsTreeHeightTop = 20;
        // A flat, empty course, so a frame shows only what the test itself adds.
        for (int i = 0; i < COURSE_POINTS; ++i) {
            play.ride.course.courseHeight[i] = GROUND;
            play.ride.course.courseObject[i] = OBJECT_NONE;
        }
        PlayWorld& world = play.ride.world;
        // The world is reset as a whole first, so fields a test does not name start from their
        // defaults.
        world = PlayWorld{};
        world.livesLeft = 3;
        world.courseNumber = 1;
        world.monsterStartTime = INT32_MAX;   // no monster unless a test wants one
        world.skierXi = -5000;                // the rider well off the screen unless placed
        world.skierYi = -5000;
        // -1 in every record slot reads as no record, which keeps the overlay in its single-column
        // form unless a test writes a best time.
        for (auto& row : records().values)
            for (int32_t& v : row) v = -1;
        // The monster cases rely on this clock of 100: a start time of 99 has passed and 100 has
        // not.
        RideClock::set(100);
        calmEffects();
    }

    void TearDown() override {
        playState().ride.tuning = savedTuning;
        playState().ride.world = savedWorld;
        records() = savedRecords;
        ScreenTest::TearDown();
    }

    // Snow and sprays would land anywhere on the frame; they are sent far away.
    static void calmEffects() {
        // Clearing the counts stops the sprays and flying pieces from being drawn, and moving
        // every flake far off the frame keeps snow off every probed pixel.
        EffectLayer& effects = effectLayer();
        effects.sprayCount = 0;
        effects.flyingCount = 0;
        for (Snowflake& flake : effects.snow) flake.x = flake.y = -100000.0f;
    }

    BITMAP* frame() const { return display().backBuffer; }
    int pixel(int x, int y) const { return getpixel(frame(), x, y); }

    // One call draws a whole frame into the back buffer and presents it; the fake driver counts
    // those presents.
    void drawFrame() { playState().draw(nullptr); }

private:
    TuningVars savedTuning;
    PlayWorld savedWorld;
    RecordsTable savedRecords{};
};

// The sentinel colour shows that no pixel was written at all, not only that nothing was presented.
TEST_F(PlayDrawTest, NothingIsDrawnOrPresentedOnceTheRunIsOver) {
    const int sentinel = makecol(10, 200, 30);
    clear_to_color(frame(), sentinel);
    playState().ride.world.leaveRequested = 1;
    drawFrame();
    EXPECT_EQ(driver.presentedFrames, 0);
    EXPECT_EQ(pixel(400, 500), sentinel);
    EXPECT_EQ(pixel(400, 10), sentinel);
}

// Ground fill of one column: the first white row at or below `from`, or H when there is none.
int groundTop(BITMAP* bmp, int x, int from, int white) {
    // The background image is the bg colour and the ground is white, so the first white row
    // scanning down from the top is the top of the snow.
    for (int y = from; y < H; ++y)
        if (getpixel(bmp, x, y) == white) return y;
    return H;
}

TEST_F(PlayDrawTest, NegativeCameraStartsTheCourseAtPointZeroOnScreen) {
    PlayWorld& world = playState().ride.world;
    // A camera at x -100 puts world x 0, and so course point 0, at screen column 100; a camera at
    // y 50 lifts the ground from 300 to 250.
    world.cameraXi = -100;
    world.cameraYi = 50;
    drawFrame();
    EXPECT_EQ(driver.presentedFrames, 1);
    EXPECT_EQ(groundTop(frame(), 99, 0, white), H) << "left of point 0 is sky";
    EXPECT_EQ(groundTop(frame(), 100, 0, white), GROUND - 50);
    EXPECT_EQ(groundTop(frame(), W - 1, 0, white), GROUND - 50) << "the course reaches the right edge";
    EXPECT_EQ(pixel(W - 1, H - 1), white) << "snow fills to the bottom";
}

TEST_F(PlayDrawTest, CourseEndsAtItsLastPoint) {
    PlayWorld& world = playState().ride.world;
    // The last point, at world x (COURSE_POINTS - 1) * 32, lands at screen column 300; column 299
    // is still on its last section, and columns 300 and 301 are left out so the edge pixel does
    // not decide the test.
    world.cameraXi = (COURSE_POINTS - 1) * 32 - 300;
    drawFrame();
    EXPECT_EQ(groundTop(frame(), 299, 0, white), GROUND);
    EXPECT_EQ(groundTop(frame(), 302, 0, white), H) << "nothing past point 2047";
}

// The ground is the region under the line joining the course points: check every column of a
// falling, a rising and a level section against that line, allowing the rasteriser a pixel plus
// the line's drop across one column.
TEST_F(PlayDrawTest, GroundFillsUnderFallingAndRisingSections) {
    CStatePlay& play = playState();
    int32_t* heights = play.ride.course.courseHeight;
    // Point 9 keeps the flat 300, and point 14 ends the level section at 280.
    heights[10] = 300;
    heights[11] = 340;   // falls 40 over 32 pixels
    heights[12] = 280;   // rises 60
    heights[13] = 280;   // level
    heights[14] = 280;
    drawFrame();
    for (int i = 10; i <= 13; ++i) {
        for (int dx = 0; dx < 32; ++dx) {
            const int x = i * 32 + dx;
            // The expected top is a straight line between the two points; at dx 16 of section 10
            // this is 300 + 40 * 16 / 32 = 320.
            const double line = heights[i] + (heights[i + 1] - heights[i]) * dx / 32.0;
            // The search starts at row 200, above every height in this test, so a stray pixel
            // higher up cannot be taken for the ground.
            const int top = groundTop(frame(), x, 200, white);
            // For section 11 the slack is 1.01 + 60 / 32, about 2.9 rows; for the level section it
            // is just over one row.
            const double slack = 1.01 + std::abs(heights[i + 1] - heights[i]) / 32.0;
            EXPECT_NEAR(top, line, slack) << "section " << i << " column " << x;
            EXPECT_EQ(pixel(x, H - 1), white);
            // Every seventh row from the top of the snow down to the bottom must be white, which
            // catches gaps in the fill without reading every pixel.
            for (int y = top; y < H; y += 7) ASSERT_EQ(pixel(x, y), white) << "gap at " << x << "," << y;
        }
    }
}

// Heights from an edited course file can be anything: such sections are still filled under
// their line, quickly, and nothing outside the course is read.
TEST_F(PlayDrawTest, ExtremeHeightsStillFillUnderTheLine) {
    CStatePlay& play = playState();
    // Larger y is lower on the screen, so this point is a deep hole and point 12 a towering peak;
    // point 11 keeps the flat 300 between them.
    play.ride.course.courseHeight[10] = 2000000000;
    play.ride.course.courseHeight[12] = -2000000000;
    drawFrame();
    // Section 8, from point 8 to point 9, is still flat and untouched by the extreme heights on
    // either side.
    EXPECT_EQ(groundTop(frame(), 8 * 32 + 16, 0, white), GROUND);
    EXPECT_EQ(groundTop(frame(), 9 * 32, 0, white), GROUND) << "the plunge starts at the point's height";
    // Halfway through section 9 the line is about a billion rows down, so the column has no snow
    // at all.
    EXPECT_EQ(groundTop(frame(), 9 * 32 + 16, 0, white), H) << "plunging into the hole: no snow on screen";
    EXPECT_EQ(groundTop(frame(), 10 * 32 + 16, 0, white), H) << "climbing out of the hole";
    // Halfway through section 11 the line is about a billion rows above the frame, so the snow
    // starts at row 0.
    EXPECT_EQ(groundTop(frame(), 11 * 32 + 16, 0, white), 0) << "towering peak: snow from the top";
    EXPECT_EQ(groundTop(frame(), 12 * 32 + 16, 0, white), 0);
    EXPECT_EQ(groundTop(frame(), 13 * 32 + 16, 0, white), GROUND);
}

TEST_F(PlayDrawTest, SectionShiftOutsideItsRangeIsHeldToIt) {
    struct ShiftCase {
        int32_t shift;
    };
    // Whatever width the held shift gives, a flat course has the same ground line, so these checks
    // only show that the frame is still filled at GROUND out to the right edge.
    for (const ShiftCase c : {ShiftCase{40}, ShiftCase{-3}, ShiftCase{31}}) {
        SCOPED_TRACE(c.shift);
        playState().ride.tuning.sectionShift() = c.shift;
        playState().ride.world.cameraXi = 0;
        drawFrame();
        EXPECT_EQ(groundTop(frame(), 400, 0, white), GROUND);
        EXPECT_EQ(groundTop(frame(), W - 1, 0, white), GROUND);
    }
}

TEST_F(PlayDrawTest, ObjectsStandOnTheGroundBehindOrInFrontOfIt) {
    const int rock = makecol(200, 0, 0), bush = makecol(0, 200, 0), treeBack = makecol(200, 200, 0);
    const int treeFront = makecol(0, 200, 200), flag = makecol(250, 120, 0), flagHit = makecol(128, 0, 128);
    // Every image is a solid colour, so a single pixel shows which sprite is on top at that spot.
    registerImage("ROCK_IMG", 8, 16, rock);          // reaches 8 below the ground line
    registerImage("BUSH_IMG", 10, 10, bush);
    registerImage("TREE_BG_IMG", 20, 30, treeBack);  // reaches 10 below the ground line
    registerImage("TREE_FG_IMG", 10, 10, treeFront);
    registerImage("CHECKPOINT_IMG", 12, 30, flag);
    registerImage("CHECKPOINT_HIT_IMG", 12, 30, flagHit);
    CStatePlay& play = playState();
    int32_t* objects = play.ride.course.courseObject;
    objects[3] = OBJECT_ROCK;
    objects[5] = OBJECT_BUSH;
    objects[7] = OBJECT_TREE;
    objects[9] = OBJECT_CHECKPOINT;
    objects[11] = OBJECT_CHECKPOINT;
    objects[13] = 7;   // not a kind: nothing
    // The checkpoint at the restart point is drawn as passed; the later one at point 11 is not.
    play.ride.world.restartPoint = 9;
    drawFrame();

    struct Probe {
        int x, y, colour;
        const char* what;
    };
    // Rock: columns 96 to 103, rows GROUND-8 to GROUND+7. Bush: 160 to 169, GROUND-10 to GROUND-1.
    // Both trees and the flags start at GROUND-20. The back tree spans 224 to 243 and so shows
    // beside the 10-wide front part. The flag at point 9 starts at 288 and the one at point 11 at
    // 352.
    const Probe probes[] = {
        {96, GROUND - 8, rock, "rock top-left at the ground minus its height"},
        {103, GROUND + 7, rock, "rock in front of the snow"},
        {95, GROUND - 4, bg, "nothing left of the rock"},
        {160, GROUND - 10, bush, "bush"},
        {169, GROUND - 1, bush, "bush"},
        {224, GROUND - 20, treeFront, "front tree over the back tree"},
        {240, GROUND - 20, treeBack, "back tree beside the front part"},
        {240, GROUND + 5, white, "snow over the foot of the back tree"},
        {288, GROUND - 20, flagHit, "checkpoint at the restart point is passed"},
        {290, GROUND + 5, white, "snow over the flag pole"},
        {352, GROUND - 20, flag, "next checkpoint not yet passed"},
        {420, GROUND - 5, bg, "unknown object kind draws nothing"},
    };
    // Snow over the feet of the back tree and the flag, but not over the rock, shows that those
    // two are drawn before the ground and the rock after it.
    for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}

// One line of text as the overlay must show it.
enum Align { LEFT, CENTRE, RIGHT };
// A font name from the font registry, an alignment, the anchor point that alignment uses, and the
// text itself.
struct TextLine {
    const char* font;
    Align align;
    int x, y;
    std::string text;
};

// The frame's rows [top, bottom) against the background with exactly these lines on it.
void expectTextRows(BITMAP* actual, int bg, const std::vector<TextLine>& lines, int top, int bottom) {
    // The expected picture is drawn with the same text calls, in colour 0, onto a plain bg bitmap,
    // so glyph shapes and antialiasing must match pixel for pixel.
    BITMAP* expected = create_bitmap(W, H);
    clear_to_color(expected, bg);
    for (const TextLine& line : lines) {
        ALFONT_FONT* font = fontRegistry().get(line.font);
        if (line.align == LEFT) ttf_textprintf_aa(expected, font, line.x, line.y, 0, "%s", line.text.c_str());
        if (line.align == CENTRE) ttf_textprintf_centre_aa(expected, font, line.x, line.y, 0, "%s", line.text.c_str());
        if (line.align == RIGHT) ttf_textprintf_right_aa(expected, font, line.x, line.y, 0, "%s", line.text.c_str());
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < W; ++x)
            if (getpixel(actual, x, y) != getpixel(expected, x, y)) {
                // Only the first difference is kept for the message; the count shows how much is
                // wrong.
                if (!differing++) firstX = x, firstY = y;
            }
    destroy_bitmap(expected);
    EXPECT_EQ(differing, 0) << "first difference at " << firstX << "," << firstY;
}

struct OverlayCase {
    const char* name;
    // A non-zero pauseStamp means paused and is also the time shown; a deathCountdown of -1 means
    // riding.
    int32_t pauseStamp, deathCountdown;
    uint8_t practice;
    bool record;
    std::vector<TextLine> lines;
};

TEST_F(PlayDrawTest, OverlayShowsTheRightLinesForPauseCountdownModeAndRecords) {
    const int cx = W / 2, cy = H / 2;
    // "Paused" shakes by two rand() draws; the cases run from this seed.
    srand(1234);
    // With 4 - rand() % 8 each offset is one of -3..4; the draw is reseeded with the same value,
    // so its first two rand() calls give the same shake.
    const int dx = 4 - rand() % 8;
    const int dy = 4 - rand() % 8;
    const TextLine paused{"ANKLE_HG_TTF", CENTRE, cx + dx, cy + dy - 25, "Paused"};
    const TextLine hint{"ANKLE_LG_TTF", CENTRE, cx, cy - 10, "(Press 'P' for Pause to review this any time)"};
    const TextLine practiceNote{"ANKLE_LG_TTF", CENTRE, cx, cy + 50, "To set Records you must play in DoziVar mode!"};
    const TextLine footer{"ANKLE_LG_TTF", CENTRE, cx, cy + 200, "Records are only updated upon course completion."};
    // Times are hundredths: a pause stamp of 12340 shows as 123.4, and the clock at 2050 shows as
    // 20.5 during the countdown. The lives shown are livesLeft minus one (3 shows as 2).
    auto single = [&](const char* time) {
        return std::vector<TextLine>{
            {"ANKLE_LG_TTF", CENTRE, cx, cy + 50, std::string("Your Time: ") + time + " sec"},
            {"ANKLE_LG_TTF", CENTRE, cx, cy + 75, "Your Lives: 2"},
            {"ANKLE_LG_TTF", CENTRE, cx, cy + 100, "Your Times Caught: 4"},
            {"ANKLE_LG_TTF", CENTRE, cx, cy + 125, "Your Collisions: 5"},
            {"ANKLE_LG_TTF", CENTRE, cx, cy + 150, "Your Crashes: 6"},
        };
    };
    // A stored best time of 9870 shows as 98.7; a stored 4 for most lives shows as 3, one less,
    // like the player's own lives.
    auto twoColumns = [&](const char* time) {
        return std::vector<TextLine>{
            {"ANKLE_LG_TTF", RIGHT, cx - 20, cy + 50, "Best Time: 98.7 sec"},
            {"ANKLE_LG_TTF", RIGHT, cx - 20, cy + 75, "Most Lives: 3"},
            {"ANKLE_LG_TTF", RIGHT, cx - 20, cy + 100, "Fewest Times Caught: 1"},
            {"ANKLE_LG_TTF", RIGHT, cx - 20, cy + 125, "Fewest Collisions: 2"},
            {"ANKLE_LG_TTF", RIGHT, cx - 20, cy + 150, "Fewest Crashes: 0"},
            {"ANKLE_LG_TTF", LEFT, cx + 20, cy + 50, std::string("Your Time: ") + time + " sec"},
            {"ANKLE_LG_TTF", LEFT, cx + 20, cy + 75, "Your Lives: 2"},
            {"ANKLE_LG_TTF", LEFT, cx + 20, cy + 100, "Your Times Caught: 4"},
            {"ANKLE_LG_TTF", LEFT, cx + 20, cy + 125, "Your Collisions: 5"},
            {"ANKLE_LG_TTF", LEFT, cx + 20, cy + 150, "Your Crashes: 6"},
        };
    };
    auto join = [](std::vector<TextLine> a, const std::vector<TextLine>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const OverlayCase cases[] = {
        {"paused, no record yet", 12340, -1, 0, false, join(join({paused}, single("123.4")), {footer})},
        {"countdown, no record yet", 0, 5, 0, false, join(join({hint}, single("20.5")), {footer})},
        {"paused with a best time", 12340, -1, 0, true, join(join({paused}, twoColumns("123.4")), {footer})},
        {"countdown with a best time", 0, 1, 0, true, join(join({hint}, twoColumns("20.5")), {footer})},
        {"paused in Practice", 12340, -1, 1, false, {paused, practiceNote}},
        {"countdown in Practice", 0, 5, 1, false, {}},
        {"countdown at zero", 0, 0, 0, false, {}},
        {"riding", 0, -1, 0, true, {}},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld& world = playState().ride.world;
        world.pauseStamp = c.pauseStamp;
        world.deathCountdown = c.deathCountdown;
        world.practiceMode = c.practice;
        world.caughtCount = 4;
        world.collisionCount = 5;
        world.crashCount = 6;
        world.courseNumber = 2;
        // The ground and the rider are moved off the compared rows, so only the overlay text
        // differs from the plain background.
        world.cameraYi = -10000;   // the ground far below the frame
        world.skierYi = 20000;
        // Row 1 of the records table belongs to course number 2; the table row is the course
        // number minus one.
        int32_t* best = records().values[1];
        if (c.record) {
            best[RECORD_BEST_TIME] = 9870;
            best[RECORD_MOST_LIVES] = 4;
            best[RECORD_FEWEST_CAUGHT] = 1;
            best[RECORD_FEWEST_COLLISIONS] = 2;
            best[RECORD_FEWEST_CRASHES] = 0;
        } else {
            for (int k = 0; k < RECORD_VALUES; ++k) best[k] = -1;
        }
        RideClock::set(2050);
        srand(1234);
        drawFrame();
        // The compare stops 60 rows above the bottom so the lives label is left out.
        expectTextRows(frame(), bg, c.lines, 0, H - 60);
    }
}

TEST_F(PlayDrawTest, OnlyTheBestTimeDecidesBetweenTheTwoForms) {
    PlayWorld& world = playState().ride.world;
    world.pauseStamp = 500;
    world.cameraYi = -10000;
    world.courseNumber = 4;
    // Course 4 reads row 3; every other slot is still -1 from SetUp, and the best time among them
    // decides that the single column is drawn.
    int32_t* best = records().values[3];
    best[RECORD_MOST_LIVES] = 6;   // other records alone do not make a second column
    srand(7);
    // The same reseeding trick as above gives the shake that the draw will use.
    const int dx = 4 - rand() % 8;
    const int dy = 4 - rand() % 8;
    srand(7);
    drawFrame();
    const int cx = W / 2, cy = H / 2;
    expectTextRows(frame(), bg,
                   {{"ANKLE_HG_TTF", CENTRE, cx + dx, cy + dy - 25, "Paused"},
                    {"ANKLE_LG_TTF", CENTRE, cx, cy + 50, "Your Time: 5.0 sec"},
                    {"ANKLE_LG_TTF", CENTRE, cx, cy + 75, "Your Lives: 2"},
                    {"ANKLE_LG_TTF", CENTRE, cx, cy + 100, "Your Times Caught: 0"},
                    {"ANKLE_LG_TTF", CENTRE, cx, cy + 125, "Your Collisions: 0"},
                    {"ANKLE_LG_TTF", CENTRE, cx, cy + 150, "Your Crashes: 0"},
                    {"ANKLE_LG_TTF", CENTRE, cx, cy + 200, "Records are only updated upon course completion."}},
                   0, H - 60);
}

TEST_F(PlayDrawTest, BottomLabelShowsLivesLeftMinusOneOrAJitteringPractice) {
    const int junoFace = makecol(250, 200, 150), taliFace = makecol(120, 80, 40);
    registerImage("JUNO_LIFE_IMG", 30, 30, junoFace);
    registerImage("TALI_LIFE_IMG", 30, 30, taliFace);
    struct LabelCase {
        const char* name;
        uint8_t practice, juno;
        int livesLeft;
    };
    const LabelCase cases[] = {{"Juno", 0, 1, 3}, {"Tali, last life", 0, 0, 1}, {"Practice", 1, 1, 3}};
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld& world = playState().ride.world;
        world.practiceMode = c.practice;
        world.characterIsJuno = c.juno;
        world.livesLeft = c.livesLeft;
        world.cameraYi = -10000;
        srand(99);
        // 2 - rand() % 4 gives a jitter of -1..2 in each direction, and it only applies to the
        // Practice label.
        const int dx = 2 - rand() % 4;
        const int dy = 2 - rand() % 4;
        srand(99);
        drawFrame();
        std::vector<TextLine> lines;
        if (c.practice) {
            lines.push_back({"ANKLE_HG_TTF", LEFT, 40 + dx, H - 55 + dy, "Practice"});
            EXPECT_EQ(pixel(25, H - 50), bg) << "no life icon in Practice";
        } else {
            // The count is livesLeft minus one, so the last life reads x0.
            lines.push_back({"ANKLE_HG_TTF", LEFT, 70, H - 55, "x" + std::to_string(c.livesLeft - 1)});
            // The 30 by 30 icon spans columns 20 to 49 and rows H-55 to H-26; these two corners
            // check where it is.
            EXPECT_EQ(pixel(20, H - 55), c.juno ? junoFace : taliFace);
            EXPECT_EQ(pixel(49, H - 26), c.juno ? junoFace : taliFace);
            // Painting the icon over with bg leaves only the text for the row compare.
            rectfill(frame(), 20, H - 55, 49, H - 26, bg);   // the icon is checked; compare the text
        }
        expectTextRows(frame(), bg, lines, H - 60, H);
    }
}

// Riders: body (or tuck) then board, standing on (sx, sy) by the middle of their bottom edge.
TEST_F(PlayDrawTest, RiderSpritesStandOnTheirFeetAndSetTheSpriteHeight) {
    const int junoBody = makecol(255, 0, 0), junoTuck = makecol(0, 255, 0), junoBoard = makecol(0, 0, 255);
    const int junoSad = makecol(255, 255, 0), taliBody = makecol(0, 255, 255), taliTuck = makecol(255, 128, 0);
    const int taliBoard = makecol(128, 255, 0), taliSad = makecol(0, 128, 255);
    registerImage("JUNO_IMG", 10, 40, junoBody);
    registerImage("JUNO_TUCK_IMG", 12, 24, junoTuck);
    registerImage("JUNO_BOARD_IMG", 30, 4, junoBoard);
    registerImage("JUNO_SAD_IMG", 30, 8, junoSad);
    registerImage("TALI_IMG", 10, 50, taliBody);
    registerImage("TALI_TUCK_IMG", 12, 30, taliTuck);
    registerImage("TALI_BOARD_IMG", 40, 4, taliBoard);
    registerImage("TALI_SAD_IMG", 30, 8, taliSad);

    struct RiderCase {
        const char* name;
        uint8_t juno, tucking;
        int32_t deathCountdown;
        // Each image is a different solid colour, so one pixel tells which rider and pose was
        // drawn.
        int body, board, sad;   // colours expected (-1: not drawn)
        int spriteHeight;       // skierSpriteHeight after the frame
    };
    const RiderCase cases[] = {
        {"Juno up", 1, 0, -1, junoBody, junoBoard, -1, 40},
        {"Juno tucking", 1, 1, -1, junoTuck, junoBoard, -1, 24},
        {"Tali up", 0, 0, -1, taliBody, taliBoard, -1, 50},
        {"Tali tucking", 0, 1, -1, taliTuck, taliBoard, -1, 30},
        {"Juno crashed", 1, 0, 0, -1, -1, junoSad, 77},
        {"Tali crashed", 0, 1, 12, -1, -1, taliSad, 77},
    };
    // With the camera at (1000, -10000) and the rider at that offset from it, the feet land on
    // screen at (sx, sy).
    const int sx = 300, sy = 200;
    for (const RiderCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld& world = playState().ride.world;
        world.cameraXi = 1000;
        world.cameraYi = -10000;   // the ground far below the frame
        world.skierXi = 1000 + sx;
        world.skierYi = -10000 + sy;
        world.characterIsJuno = c.juno;
        world.tucking = c.tucking;
        world.deathCountdown = c.deathCountdown;
        // A crash counts down while deathCountdown is 0 or more, so both 0 and 12 below draw the
        // fallen sprite.
        world.practiceMode = 1;   // no results overlay during the crash
        // Set to 77 first, so that after the draw the value shows whether the rider set it: the
        // body or tuck height while riding, left unchanged while crashed.
        world.skierSpriteHeight = 77;
        drawFrame();
        EXPECT_EQ(world.skierSpriteHeight, c.spriteHeight);
        if (c.body >= 0) {
            EXPECT_EQ(pixel(sx, sy - 10), c.body) << "body above the feet";
            // Juno's 10 by 40 body stands on its bottom middle, covering columns 295 to 304 and
            // rows 160 to 199.
            EXPECT_EQ(pixel(sx - 4, sy - 20), c.body);
            EXPECT_EQ(pixel(sx, sy - 2), c.board) << "board over the body at the feet";
            // The 30-wide board spans columns 285 to 314 on rows 196 to 199; sx - 14 falls inside
            // it but outside the body.
            EXPECT_EQ(pixel(sx - 14, sy - 2), c.board) << "board centred on the feet";
            EXPECT_NE(pixel(sx, sy + 1), c.body) << "nothing below the feet";
        } else {
            // The 8-tall sad sprite ends on row sy + 19, so rows sy + 12 to sy + 19 are probed.
            EXPECT_EQ(pixel(sx, sy + 20 - 4), c.sad) << "fallen rider 20 below";
            EXPECT_EQ(pixel(sx - 14, sy + 20 - 1), c.sad);
            EXPECT_EQ(pixel(sx, sy - 10), bg);
        }
    }
}

TEST_F(PlayDrawTest, RiderOutsideTheCourseColumnsIsNotDrawn) {
    registerImage("JUNO_IMG", 10, 40, makecol(255, 0, 0));
    PlayWorld& world = playState().ride.world;
    // -300 + 200 = -100, and shifting right by 5 gives -4.
    world.cameraXi = -300;   // (-300 + W/4) >> 5 is below point 0
    world.cameraYi = 0;
    world.skierXi = 0;
    world.skierYi = 200;
    world.skierSpriteHeight = 77;
    drawFrame();
    EXPECT_EQ(world.skierSpriteHeight, 77);
    // Screen position (300, 200) minus 10 is inside where the body would stand, and it is still
    // background.
    EXPECT_EQ(pixel(300, 190), bg);

    world.skierSpeed = 0.5f;   // the lead point moves with speed: now inside the course
    drawFrame();
    // The sprite height now comes from the 40-row body image.
    EXPECT_EQ(world.skierSpriteHeight, 40);
    EXPECT_EQ(pixel(300, 190), makecol(255, 0, 0));
}

// Rotations use whole binary degrees: 63.6 draws like 64, not like 63.
TEST_F(PlayDrawTest, SpriteAnglesAreRoundedToWholeUnits) {
    BITMAP* body = registerImage("JUNO_IMG", 6, 60, makecol(255, 0, 0));
    // The green top 21 rows mark one end, so different turns leave different pixels.
    rectfill(body, 0, 0, 5, 20, makecol(0, 255, 0));   // a marked end makes the turn visible
    PlayWorld& world = playState().ride.world;
    world.cameraYi = -10000;
    world.skierXi = 300;
    world.skierYi = -9800;
    // Each frame is copied out because the next draw overwrites the back buffer.
    auto render = [&](fixed angle) {
        world.bodyAngleFixed = angle;
        drawFrame();
        BITMAP* copy = create_bitmap(W, H);
        blit(frame(), copy, 0, 0, 0, 0, W, H);
        return copy;
    };
    auto same = [](BITMAP* a, BITMAP* b) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
        return true;
    };
    BITMAP* whole = render(itofix(40));
    // In 16.16 fixed point 0x6000 is 0.375, so this angle is 39.625 and rounds to 40.
    BITMAP* below = render(itofix(40) - 0x6000);   // 39.625
    BITMAP* lower = render(itofix(39));
    EXPECT_TRUE(same(whole, below));
    // If 39 and 40 drew the same, the equality above would prove nothing.
    EXPECT_FALSE(same(whole, lower)) << "the probe cannot tell the angles apart";
    destroy_bitmap(whole);
    destroy_bitmap(below);
    destroy_bitmap(lower);
}

TEST_F(PlayDrawTest, MonsterAppearsInDoziVarModeOnceItsStartTimeHasPassed) {
    // The 40 by 30 sprite sits with its bottom middle on the monster's point; camera 500 and
    // monster x 800 put that point at screen (300, 250).
    const int monster = makecol(90, 0, 90);
    registerImage("MONSTER_IMG", 40, 30, monster);
    struct MonsterCase {
        const char* name;
        uint8_t practice;
        int32_t startTime;
        bool shown;
    };
    const MonsterCase cases[] = {
        {"started", 0, 99, true}, {"starts now", 0, 100, false}, {"Practice", 1, 0, false},
    };
    for (const MonsterCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld& world = playState().ride.world;
        world.practiceMode = c.practice;
        world.monsterStartTime = c.startTime;
        world.cameraXi = 500;
        world.cameraYi = -10000;
        world.monsterXi = 800;
        world.monsterYi = -10000 + 250;
        RideClock::set(100);
        drawFrame();
        // Pivot at the middle of the bottom edge: the sprite spans x 280..319, y 220..249.
        EXPECT_EQ(pixel(281, 221) == monster, c.shown);
        EXPECT_EQ(pixel(318, 248) == monster, c.shown);
        // Just outside the sprite on the left and below it, the pixels stay background in every
        // case.
        EXPECT_EQ(pixel(279, 240), bg);
        EXPECT_EQ(pixel(300, 251), bg);
    }
}

}  // namespace
