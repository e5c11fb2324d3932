// OGG Vorbis streaming from memory blocks, decoded with libvorbisfile and played through an
// Allegro audio stream. The caller feeds the file in 131072-byte blocks as the stream asks.
#pragma once

struct ALOGG_OGGSTREAM;

constexpr int ALOGG_BLOCK_SIZE = 131072;

// Keeps its own copy of the first block; lastBlock non-zero when the whole song is in it.
ALOGG_OGGSTREAM* alogg_create_oggstream(const void* firstBlock, int length, int lastBlock);
void alogg_destroy_oggstream(ALOGG_OGGSTREAM* stream);
int alogg_play_oggstream(ALOGG_OGGSTREAM* stream, int bufferLength, int volume, int pan);
void alogg_stop_oggstream(ALOGG_OGGSTREAM* stream);
void alogg_adjust_oggstream(ALOGG_OGGSTREAM* stream, int volume, int pan, int speed);
// Decodes into the playback stream; call regularly (once per frame).
int alogg_poll_oggstream(ALOGG_OGGSTREAM* stream);
// A 131072-byte buffer to fill when the stream wants data, else null.
void* alogg_get_oggstream_buffer(ALOGG_OGGSTREAM* stream);
// Takes the filled buffer back: -1 a full block, n >= 0 the last block of n bytes.
void alogg_free_oggstream_buffer(ALOGG_OGGSTREAM* stream, int bytesInLastBlock);
// Zero once the last block has finished playing.
int alogg_is_playing_oggstream(ALOGG_OGGSTREAM* stream);
