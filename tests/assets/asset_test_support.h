// Small real files for the asset tests: images saved by the library, a WAV written by hand.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_dir.h"

inline const char* const DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Saves a w x h image of the given depth, painted by paint(bmp), in the format of the path's
// extension (JPEG through the JPEG library). Returns false when the library could not save it.
bool saveImage(const std::string& path, int w, int h, int depth, const std::function<void(BITMAP*)>& paint);
// Saves an image filled with one colour (r, g, b).
bool saveSolidImage(const std::string& path, int w, int h, int depth, int r, int g, int b);
// An 8-bit mono PCM WAV of the given number of samples.
std::string wavBytes(int samples);
