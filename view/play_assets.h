// The pictures, sound effects and fonts of the course selection, its pages and the ride: loaded
// as the play screen opens, let go when it closes.
#pragma once

void loadPlayAssets();

// The selection's own picture set back in place of a course's (after a watched run).
void restorePlayPictures();
