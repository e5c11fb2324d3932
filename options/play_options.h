// The player's choices that touch the ride without changing it: how a crash, a rock or a catch
// flashes the screen, whether a run pauses when the window goes to the background, and whether
// the best run rides along as a ghost. Kept in settings.ini ([game] flashes, pauseinbackground,
// ghosts).
#pragma once

enum class FlashStyle { ON, SOFT, OFF };

struct PlayOptions {
    FlashStyle flashes = FlashStyle::ON;
    bool pauseInBackground = false;
    bool ghosts = true;
};

PlayOptions& playOptions();

// Reads them from settings.ini, writing back what it read (so the file shows every key).
void loadPlayOptions(PlayOptions& options);
void savePlayOptions(const PlayOptions& options);

const char* flashStyleName(FlashStyle style);   // "on", "soft", "off"
