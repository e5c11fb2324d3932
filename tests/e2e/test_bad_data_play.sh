#!/usr/bin/env bash
# Bad data: the tuning files, the stored course and the records file, each missing, empty, cut in
# half and random (see fixtures/bad_data.sh).
BAD_DATA_KINDS="tuning course-file score"
source "$(dirname "$0")/fixtures/bad_data.sh"
