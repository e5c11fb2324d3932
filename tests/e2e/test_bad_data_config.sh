#!/usr/bin/env bash
# Bad data: settings.ini, the control file and the sound and font definitions, each missing,
# empty, cut in half and random (see fixtures/bad_data.sh).
BAD_DATA_KINDS="settings control sfx-1 font-1"
source "$(dirname "$0")/fixtures/bad_data.sh"
