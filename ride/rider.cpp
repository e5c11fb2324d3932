/*
 * Holds each rider's asset tags in a constant table and returns Juno's when characterIsJuno is
 * set, otherwise Tali's, as a reference to that table.
 */
#include "ride/rider.h"

namespace {

const Rider JUNO = {"JUNO_IMG",     "JUNO_TUCK_IMG",   "JUNO_BOARD_IMG", "JUNO_SAD_IMG",
                    "JUNO_LIFE_IMG", "SCREAM_JUNO_SFX", "J_PAIN_SFX",     "J_DIE_SFX"};
const Rider TALI = {"TALI_IMG",     "TALI_TUCK_IMG",   "TALI_BOARD_IMG", "TALI_SAD_IMG",
                    "TALI_LIFE_IMG", "SCREAM_TALI_SFX", "T_PAIN_SFX",     "T_DIE_SFX"};

}  // namespace

const Rider& riderFor(bool characterIsJuno) { return characterIsJuno ? JUNO : TALI; }
