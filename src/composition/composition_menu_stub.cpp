// Placeholder until composition lands.
#include "composition/composition_menu.h"

void composition_menu() {}
