// Juno and Tali's Grand Descent: the program's entry point.
#include <allegro.h>

#include "core/engine.h"

int main() { return runGame(); }
END_OF_MAIN()
