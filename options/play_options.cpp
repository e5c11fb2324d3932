/*
 * Keeps the play options in one static instance and moves them to and from the [game] section of
 * the settings file through Allegro's config calls. A load and a save each select the file, write
 * all three keys and then release it.
 */
#include "options/play_options.h"

#include <allegro.h>

#include <cstring>

#include "base/config_text.h"
#include "base/paths.h"

namespace {

constexpr const char* STYLE_NAMES[] = {"on", "soft", "off"};

// Matches the name against the three style names in order, so "soft" gives SOFT. A null or unknown
// name falls back to ON.
FlashStyle styleNamed(const char* name) {
    for (int i = 0; i < 3; ++i) {
        if (name && std::strcmp(name, STYLE_NAMES[i]) == 0) return static_cast<FlashStyle>(i);
    }
    return FlashStyle::ON;
}

void write(const PlayOptions& options) {
    set_config_string("game", "flashes", flashStyleName(options.flashes));
    set_config_int("game", "pauseinbackground", options.pauseInBackground ? 1 : 0);
    set_config_string("game", "ghosts", options.ghosts ? "on" : "off");
}

}  // namespace

PlayOptions& playOptions() {
    static PlayOptions options;
    return options;
}

const char* flashStyleName(FlashStyle style) { return STYLE_NAMES[static_cast<int>(style)]; }

void loadPlayOptions(PlayOptions& options) {
    selectConfigForWriting(nativePath(SETTINGS_FILE_NAME));
    options.flashes = styleNamed(get_config_string("game", "flashes", "on"));
    options.pauseInBackground = get_config_int("game", "pauseinbackground", 0) != 0;
    // Anything but "off" keeps the ghosts on, as they come.
    const char* ghosts = get_config_string("game", "ghosts", "on");
    options.ghosts = !(ghosts && std::strcmp(ghosts, "off") == 0);
    // Writing back what was just read puts all three keys into the file, with the defaults
    // standing in for any that were missing.
    write(options);
    releaseConfig("release");
}

void savePlayOptions(const PlayOptions& options) {
    selectConfigForWriting(nativePath(SETTINGS_FILE_NAME));
    write(options);
    releaseConfig("release");
}
