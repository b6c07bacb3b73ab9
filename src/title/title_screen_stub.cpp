// Placeholder until the title screen lands.
#include "title/title_screen.h"

void show_title_screen() {}
