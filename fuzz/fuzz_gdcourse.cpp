// Fuzzes the player's own course file. The first byte chooses whether the checksum is made right
// before reading (so the fields behind it are reached) or left as the input has it. A course
// that reads must write back to the same bytes and hold only what the reader promises; it is then
// laid for a run on a ride, the ground queried everywhere and the rider placed at every
// checkpoint, as the ride would.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "course/course_generation.h"
#include "datafiles/own_course_file.h"
#include "fuzz_common.h"
#include "ride/ride.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    return 0;
}

namespace {
void reseal(std::vector<uint8_t>& b) {
    if (b.size() < 4) return;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i + 4 < b.size(); ++i) {
        crc ^= b[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool sealed = data[0] & 1;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (sealed) reseal(bytes);

    auto own = std::make_unique<OwnCourse>();
    std::string detail;
    if (decodeOwnCourse(bytes.data(), bytes.size(), *own, detail) != OwnCourseStatus::OK) return 0;
    if (encodeOwnCourse(*own) != bytes) std::abort();
    if (checkOwnCourse(*own, detail) != OwnCourseStatus::OK) std::abort();

    fuzz::InWorkDir inWorkDir;
    auto play = std::make_unique<Ride>();
    play->world.courseNumber = own->baseCourse;
    play->tuning.cvar_mapSectionWshift = 5;
    play->tuning.cvar_mapCheckPointsNeeded = 1 + (data[0] >> 1);
    play->tuning.cvar_bossHeadstartHS = 200;
    layOwnCourse(play->tuning, own->course, play->course);
    if (play->tuning.cvar_mapCheckPointsNeeded < 1) std::abort();
    for (int i = 0; i < COURSE_POINTS; ++i) {
        const int32_t x = i << 5;
        play->slopeAngleAt(x, play->groundHeightAt(x));
        play->slopeAngleAt(x + 1, play->groundHeightAt(x + 1));
        if (play->course.courseObject[i] == OBJECT_CHECKPOINT) {
            play->world.restartPoint = i;
            play->placeSkier();
        }
    }
    return 0;
}
