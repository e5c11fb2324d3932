// The options page, opened with F3 on the course selection: the music's and the effects' volume,
// full screen or a window, smooth or sharp scaling, the window's size, the frame cap, pausing when the window goes to the background, how
// the screen flashes, and the controls page. Up and Down choose a row, Left and Right change it,
// Enter (or a click) acts, Esc goes back; a pad does the same. Every choice is kept in
// settings.ini; the display's when the page is left, and then applied.
#pragma once

void showOptionsPage();
