// The play state: the course selection, then a run of the chosen course on the play screen. The
// ride itself (ride/ride.h) is the state's own; the state polls the input, changes screens when
// the run ends or is left, and draws the ride.
#pragma once

#include <string>

#include "engine/state.h"
#include "replay/ghost_path.h"
#include "ride/ride.h"

class CStatePlay : public CState {
public:
    Ride ride;
    // A course file to ride at once, without the selection (--course); the next entry of the
    // state rides it, later ones open the selection again. Checked before it is given.
    std::string ownCourseFirst;
    // The next entry opens the course editor on the course file at `path` rather than the
    // selection (--edit). "" when the editor holds it, otherwise one line saying why not.
    std::string editFirst(const std::string& path);
    // The best run raced in "DoziVar mode" when ghosts are on or the records page chose it.
    GhostRace ghost;

    void init() override;                       // records, assets, selection page, ghost, run start
    void cleanup() override;                    // the run saved, the world and every asset let go
    void pause() override {}
    void resume() override {}
    // Polls, then the ride's input step. A run that has ended starts the play state afresh (the
    // selection); Esc during the run leaves for the title screen.
    void handleInput(CEngine* engine) override;
    void update(CEngine* engine) override;
    void draw(CEngine* engine) override;

private:
    bool editorFirst = false;
};

CStatePlay& playState();
