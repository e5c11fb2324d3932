// The window's close button. The library reports it on its own thread; the game only notes it
// here and acts on it in its loops, where it leaves as Esc on the title does.
#pragma once

// Asks the library to report the close button (call after the graphics mode is set).
void installCloseButton();
// True once the close button was pressed.
bool closeRequested();
// What the library's callback does; tests press the button through it.
void requestClose();
void clearCloseRequest();
