#pragma once
// Before the program ends on the user's word (the main menu's last entry, the
// window's close button: the close handler of the keyboard) it asks whether a
// crossword that no file holds may go.

// True when nothing would be lost, or the user accepts with L or l. The
// status line and the drawing state are as before when it returns false.
// Asked again while its question is up, it answers yes.
bool may_quit();
