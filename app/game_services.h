// The game's own sound, input and assets, as the engine starts, serves and stops them.
#pragma once

#include "core/engine.h"

const EngineServices& gameServices();
