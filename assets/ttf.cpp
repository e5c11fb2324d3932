// PLACEHOLDER until the text layer lands.
#include "assets/ttf.h"

int ttf_init() { return 0; }
void ttf_exit() {}
int ttf_text_mode(int) { return -1; }
ALFONT_FONT* ttf_load_font(const char*) { return nullptr; }
int ttf_set_font_size(ALFONT_FONT*, int) { return -1; }
void ttf_destroy_font(ALFONT_FONT*) {}
int ttf_text_length(ALFONT_FONT*, const char*) { return 0; }
int ttf_text_height(ALFONT_FONT*) { return 0; }
void ttf_textprintf_aa(BITMAP*, ALFONT_FONT*, int, int, int, const char*, ...) {}
void ttf_textprintf_centre_aa(BITMAP*, ALFONT_FONT*, int, int, int, const char*, ...) {}
void ttf_textprintf_right_aa(BITMAP*, ALFONT_FONT*, int, int, int, const char*, ...) {}
