// The game's own sound, input and assets, as the engine starts, serves and stops them.
#pragma once

#include "engine/engine.h"

const EngineServices& gameServices();
