// Sending a rectangle of the screen's memory to the display, for code that writes the screen's
// lines itself (the scaler): one request for the whole rectangle instead of one per line.
#pragma once

// True when the screen's lines may be written directly and handed over with sendScreenRect
// (the X11 drivers, whose screen is memory the library copies to the server).
bool screenTakesDirectWrites();
// Sends the rectangle of the screen's memory to the display.
void sendScreenRect(int x, int y, int w, int h);
