// Juno and Tali's Grand Descent: the program's entry point. It hands the engine the game's
// services and the title screen as the first state.
#include <allegro.h>

#include "app/game_services.h"
#include "core/launch.h"
#include "states/intro_state.h"

int main(int argc, char* argv[]) { return launchGame(argc, argv, gameServices(), introState()); }
END_OF_MAIN()
