// The player's choices that touch the ride without changing it: how a crash, a rock or a catch
// flashes the screen, and whether a run pauses when the window goes to the background. Kept in
// settings.ini ([game] flashes, pauseinbackground).
#pragma once

enum class FlashStyle { ON, SOFT, OFF };

struct PlayOptions {
    FlashStyle flashes = FlashStyle::ON;
    bool pauseInBackground = false;
};

PlayOptions& playOptions();

// Reads them from settings.ini, writing back what it read (so the file shows every key).
void loadPlayOptions(PlayOptions& options);
void savePlayOptions(const PlayOptions& options);

const char* flashStyleName(FlashStyle style);   // "on", "soft", "off"
