// Anti-aliased TrueType text drawn into Allegro bitmaps, over FreeType 2.
#pragma once

#include <allegro.h>

struct ALFONT_FONT;  // one FreeType face with its size and glyph cache

int ttf_init();
void ttf_exit();
int ttf_text_mode(int mode);                          // -1 transparent, else a fill colour; returns the previous mode
ALFONT_FONT* ttf_load_font(const char* path);         // null when the file is not a usable font
int ttf_set_font_size(ALFONT_FONT* font, int height); // 0, or -1 when no pixel size fits
void ttf_destroy_font(ALFONT_FONT* font);             // null allowed
int ttf_text_length(ALFONT_FONT* font, const char* text);
int ttf_text_height(ALFONT_FONT* font);
void ttf_textprintf_aa(BITMAP* bmp, ALFONT_FONT* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void ttf_textprintf_centre_aa(BITMAP* bmp, ALFONT_FONT* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void ttf_textprintf_right_aa(BITMAP* bmp, ALFONT_FONT* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
