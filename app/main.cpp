// Juno and Tali's Grand Descent: the program's entry point.
#include <allegro.h>

#include "app/launch.h"

int main(int argc, char* argv[]) { return launchGame(argc, argv); }
END_OF_MAIN()
