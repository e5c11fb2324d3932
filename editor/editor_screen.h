// The course editor's screen: the course as the ride draws it, an overview strip of the whole
// course, the tools, and what one pass of input does to them. The loop around it, saving, riding
// and the help page belong to the editor's page (pages/editor_page.*).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/course_editor.h"

class Ride;
class CInput;
class SystemDriver;
struct BITMAP;

namespace editor {

enum class Tool { DRAW, HILL, FLATTEN, ROCK, BUSH, TREE, CHECKPOINT, ERASE };

// What a pass asks of the page around the screen.
enum class Request { NONE, SAVE, LEAVE, RIDE_FROM_START, RIDE_FROM_HERE, HELP, NEW_COURSE, RENAME, RATE };

// Where riders came to grief on the course, from the bot's rating: marks on the strip.
struct TroubleMark {
    int point;
    bool caught;   // caught by the monster; otherwise a crash
};

// The overview strip at the bottom of the screen.
constexpr int STRIP_TOP = 700, STRIP_BOTTOM = 760;

// The screen point a course point is drawn at in the strip, and back.
int stripX(int point, int width);
int pointAtStripX(int x, int width);

class EditorScreen {
public:
    CourseEditor model;
    std::string path;       // where it is saved; "" before the first save
    std::string message;    // one line at the top, for the last thing done
    std::vector<TroubleMark> marks;
    std::vector<std::string> ratingLines;
    std::string ratedId;    // the course the marks and lines belong to (ownCourseId)

    // The course's first point at the left edge of the screen.
    int scroll = 0;
    Tool tool = Tool::DRAW;

    // One pass: the keys and the mouse of `in`, the pointer from `system`. Edits go to the model.
    // The keyboard alone edits at the middle of the screen (Up, Down, Space, Delete).
    Request step(const CInput& in, const SystemDriver& system);
    // The course drawn through `ride` (its tuning and pictures must be the base course's: see
    // prepareRide), the strip, the tools and the message, into `buffer`.
    void draw(BITMAP* buffer, Ride& ride) const;
    // Loads the base course's tuning and pictures into `ride` when they are not there yet.
    void prepareRide(Ride& ride);
    // The pictures may have been replaced (the selection's, another course's): the next
    // prepareRide loads them again.
    void forgetPictures() { loadedBase = 0; }

    // Rates the course with the bot's four riders (bot/course_rating.h) and keeps the result as
    // lines and marks on the strip, shown while the course stays as it was rated.
    void rate();

    // The course point at the middle of the screen: where "ride from here" starts.
    int middlePoint() const;

private:
    void scrollTo(int point);
    int pointAtX(int x) const;
    int32_t heightAtY(int y) const;

    int shift = 5;          // the base course's section shift: 2^shift pixels between points
    int loadedBase = 0;     // the base course whose tuning the ride holds
    int32_t cameraY = 0;
    bool holdCamera = false;   // the camera's height stays put while the mouse works on the course
    bool draggingStrip = false;
    int flattenFrom = -1;
    int wheelBefore = 0;
    bool wheelKnown = false;
    int pointerX = 0, pointerY = 0;
};

}  // namespace editor
