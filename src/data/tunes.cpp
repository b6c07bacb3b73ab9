#include "data/tunes.h"

char title_tune[] = "T180MLL8CDEC";
char greeting_tune[] = "T200L8CEG";
