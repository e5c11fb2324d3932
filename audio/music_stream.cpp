// The streamed, looping music and the choice of song.
#include <algorithm>
#include <cstring>
#include <memory>

#include "audio/audio.h"
#include "base/paths.h"
#include "base/safe_math.h"

namespace {
constexpr int BLOCK = ALOGG_BLOCK_SIZE;
constexpr int PLAYBACK_BUFFER = 65536;
// One byte of the 52 is left for the terminator.
constexpr size_t NAME_LIMIT = sizeof(CMusicStream::currentFile) - 1;  // 51

const char* const SONGS[] = {
    "data//ogg//s1.ogg", "data//ogg//s2.ogg", "data//ogg//s3.ogg", "data//ogg//s4.ogg", "data//ogg//s5.ogg",
};
const char* const PRELUDE = "data//ogg//r32.ogg";

// Copies at most 51 characters and always terminates; memmove tolerates a source that overlaps the
// target.
void copyName(char (&target)[52], const char* source) {
    size_t length = std::min(std::strlen(source), NAME_LIMIT);
    std::memmove(target, source, length);
    target[length] = '\0';
}
}  // namespace

int CMusicStream::openMusic(const char* name) {
    if (name) {
        // A longer name would not fit the fields; refuse it and leave the song as it is.
        if (std::strlen(name) > NAME_LIMIT) return -1;
        char requested[52];
        // Beyond currentFile, openMusic(previousFile) also needs this copy: the next line
        // overwrites previousFile before the name would otherwise be read.
        copyName(requested, name);  // the name may be currentFile itself
        copyName(previousFile, currentFile);
        copyName(currentFile, requested);
    } else {
        copyName(currentFile, previousFile);
    }
    // Every newly opened song starts at normal speed, whatever adjustStream was last given.
    speed = 1000;
    if (file) closeMusic();

    file = pack_fopen(nativePath(currentFile).c_str(), "r");
    if (file) {
        std::unique_ptr<char[]> firstBlock(new char[BLOCK]);
        // A read shorter than BLOCK means the whole file fitted in the first block, and the stream
        // is created with -1 instead of 0 as its last argument.
        long count = pack_fread(firstBlock.get(), BLOCK, file);
        if (count > 0) {
            stream = count < BLOCK ? alogg_create_oggstream(firstBlock.get(), static_cast<int>(count), -1)
                                   : alogg_create_oggstream(firstBlock.get(), BLOCK, 0);
            if (stream) {
                startMusic();
                return 0;
            }
        }
    }
    // Reached when the file is missing or empty or the stream cannot be made; file and stream are
    // both left null.
    closeMusic();
    return -1;
}

void CMusicStream::closeMusic() {
    if (file) pack_fclose(file);
    if (stream) alogg_destroy_oggstream(stream);
    stream = nullptr;
    file = nullptr;
}

void CMusicStream::startMusic() { alogg_play_oggstream(stream, PLAYBACK_BUFFER, volume, pan); }

void CMusicStream::stopMusic() {
    if (stream) alogg_stop_oggstream(stream);
}

void CMusicStream::refillMusic() {
    if (!stream) return;
    if (void* buffer = alogg_get_oggstream_buffer(stream)) {
        // No file, or a read error, counts as 0 bytes, which reports the final block as short.
        long count = file ? pack_fread(buffer, BLOCK, file) : 0;
        if (count < 0) count = 0;
        if (count < BLOCK) {
            alogg_free_oggstream_buffer(stream, static_cast<int>(count));
        } else {
            alogg_free_oggstream_buffer(stream, -1);
        }
    }
    // Polled on every call, even when no buffer was offered.
    alogg_poll_oggstream(stream);
}

void CMusicStream::serviceMusic() {
    if (!stream) return;
    refillMusic();
    // The song has ended: start it again from the beginning.
    if (!alogg_is_playing_oggstream(stream)) openMusic(currentFile);
}

void CMusicStream::setMusicVolume(int newVolume) {
    // Stored even with no stream, so the next startMusic plays at this volume.
    volume = newVolume;
    if (stream) alogg_adjust_oggstream(stream, volume, pan, speed);
}

int CAudio::prepareMusic() {
    // The result of openMusic is ignored, so a missing prelude still returns 0.
    music.openMusic(PRELUDE);
    music.stopMusic();
    return 0;
}

void CAudio::selectSong(int index) {
    if (index != -1) {
        // Choosing the playing song again returns before the volume is reapplied.
        if (index == currentSong) return;
        currentSong = index;
    }
    // Only 0 to 4 open a song; -1 skips the same-song check and only reapplies the volume, and any
    // other index is recorded but plays nothing.
    if (index >= 0 && index <= 4) music.openMusic(SONGS[index]);
    music.setMusicVolume(shiftRight(wrapMul(musicVolume, masterVolume), 8));
}
