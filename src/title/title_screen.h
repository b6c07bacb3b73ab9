#pragma once
// The animated text-mode title, shown until a key is pressed.
void show_title_screen();
