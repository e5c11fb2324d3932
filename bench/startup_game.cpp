// The game's own start-up (runGame, as the game's main calls it) with a driver that passes
// everything through and, once the first frame has been presented, prints the monotonic time
// and ends the process. startup_launcher measures from before it starts this program.
#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/game_services.h"
#include "bench/bench_support.h"
#include "engine/engine.h"
#include "screens/intro_state.h"

namespace {

// With --stages, the moments start-up reaches the devices and the timers go to stderr, in
// milliseconds since main began (where the time goes, for the benchmark notes).
bool stages = false;
long long mainStart = 0;

void stage(const char* what) {
    if (stages) std::fprintf(stderr, "%8.1f ms  %s\n", (bench::nowNs() - mainStart) / 1e6, what);
}

class FirstPresent : public bench::PassThroughDriver {
public:
    using PassThroughDriver::PassThroughDriver;
    int installMouse() override {
        stage("mouse");
        const int result = real.installMouse();
        stage("mouse installed");
        return result;
    }
    int installKeyboard() override {
        stage("keyboard");
        const int result = real.installKeyboard();
        stage("keyboard installed");
        return result;
    }
    void installTimerCallback(void (*callback)(), long period) override {
        stage("timer callback");
        real.installTimerCallback(callback, period);
    }
    void copyToScreen(BITMAP* source) override {
        stage("first present");
        real.copyToScreen(source);
        std::printf("first-present-ns %lld\n", bench::nowNs());
        std::fflush(stdout);
        _exit(0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    mainStart = bench::nowNs();
    stages = argc > 1 && std::string(argv[1]) == "--stages";
    static FirstPresent watcher(systemDriver());
    setSystemDriver(&watcher);
    return runGame(EngineOptions(), gameServices(), introState());
}
END_OF_MAIN()
