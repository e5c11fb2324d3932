// The services the engine runs, named here, above every folder they come from, so that the
// engine in core/ includes none of them.
#include "app/game_services.h"

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "input/input.h"
#include "input/ride_controls.h"
#include "options/play_options.h"
#include "options/records_options.h"

const EngineServices& gameServices() {
    static const EngineServices services = [] {
        EngineServices s;
        s.startAudio = [] { initAudio(audio()); };
        s.startInput = [] {
            initInput(input());
            loadBindings(controlBindings());
            loadPlayOptions(playOptions());
            loadRecordsOptions(recordsOptions());
        };
        s.prepareMusic = [] { return audio().prepareMusic(); };
        s.serviceAudio = [] { serviceAudio(audio()); };
        s.stopAudio = [] { shutdownAudio(audio()); };
        s.releaseAssets = releaseAllAssets;
        s.closeText = ttf_exit;
        s.stopInput = [] { removeDevices(input()); };
        return s;
    }();
    return services;
}
