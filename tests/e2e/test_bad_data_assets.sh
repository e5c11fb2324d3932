#!/usr/bin/env bash
# Bad data: every image, every sound effect, every song and the headline font, each missing,
# empty, cut in half and random (see fixtures/bad_data.sh).
BAD_DATA_KINDS="images sounds songs font"
source "$(dirname "$0")/fixtures/bad_data.sh"
