#!/usr/bin/env bash
# Bad data: the image definition files, each missing, empty, cut in half and random (see
# fixtures/bad_data.sh).
BAD_DATA_KINDS="bitmap-menu bitmap-1 bitmap-level course-1"
source "$(dirname "$0")/fixtures/bad_data.sh"
