#pragma once
// The program's tunes; the player compacts them in place, so they are writable.
extern char title_tune[];
extern char greeting_tune[];
