// save_session: one game session's worth of file saves, headless, in the working directory, in
// the order the game makes them: the display setting and the sound driver into settings.ini, the
// control file, score.brd loaded and saved after a better time on course 1, the volumes at
// shutdown, and finally a missing font that writes log.dat and ends the program with status 0.
// The crash tests run it under the write-fault shim.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "assets/asset_registry.h"
#include "audio/audio.h"
#include "audio/sound_backend.h"
#include "base/config_text.h"
#include "core/display.h"
#include "core/headless_system_driver.h"
#include "base/paths.h"
#include "datafiles/records.h"
#include "input/input.h"

namespace {

// A machine whose first sound driver works, without touching a device.
class WorkingSound : public SoundBackend {
public:
    void reserveVoices(int, int) override {}
    int installSound(int, int) override { return 0; }
    int installedDigiDriver() const override { return DIGI_ALSA; }
};

}  // namespace

int main() {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    HeadlessSystemDriver machine;
    setSystemDriver(&machine);
    WorkingSound sound;
    setSoundBackend(&sound);

    // The display's step (the graphics mode itself needs a screen).
    selectConfigForWriting(nativePath("settings.ini"));
    readFullscreenSetting();
    releaseConfig("release");

    CAudio& a = audio();
    initAudio(a);
    initInput(input());

    // The play state's entry loads the records; its asset loading then selects the next file.
    loadRecords(records());
    releaseConfig("release");
    RecordsTable& table = records();
    int32_t& best = table.values[0][RECORD_BEST_TIME];
    best = best < 0 ? 5000 : best - 1;
    saveRecords(table);

    shutdownAudio(a);
    fontRegistry().get("NO_SUCH_TTF");   // writes log.dat and exits with 0
    return 3;
}
