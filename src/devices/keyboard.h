#pragma once
// The keyboard's type-ahead buffer, as the key-reading operations see it.
#include "platform/machine.h"

// A look at the keyboard: true when a keystroke is waiting.
bool key_waiting();
// The same look made by work in progress, to see whether the user stops it.
bool key_waiting_during_work();
// Takes the keystroke at the head of the buffer.
bool key_read(Keystroke& k);

// What runs when the user closes the window or a signal asks the program to
// end (the program's orderly exit); checked at every look.
void set_quit_handler(void (*handler)());
// Asked when the user closes the window, it may ask the user in turn: true
// goes on to the quit. Without one a close is a quit.
void set_close_handler(bool (*handler)());
void check_quit();
// Whether the orderly exit that such a request started is running.
bool quit_under_way();
// Forgets an exit under way (a fresh machine in tests).
void reset_quit();
