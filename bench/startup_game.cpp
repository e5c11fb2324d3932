// The game's own start-up (runGame, as the game's main calls it) with a driver that passes
// everything through and, once the first frame has been presented, prints the monotonic time
// and ends the process. startup_launcher measures from before it starts this program.
#include <allegro.h>
#include <unistd.h>

#include <cstdio>

#include "bench/bench_support.h"
#include "core/engine.h"

namespace {

class FirstPresent : public bench::PassThroughDriver {
public:
    using PassThroughDriver::PassThroughDriver;
    void copyToScreen(BITMAP* source) override {
        real.copyToScreen(source);
        std::printf("first-present-ns %lld\n", bench::nowNs());
        std::fflush(stdout);
        _exit(0);
    }
};

}  // namespace

int main() {
    static FirstPresent watcher(systemDriver());
    setSystemDriver(&watcher);
    return runGame();
}
END_OF_MAIN()
