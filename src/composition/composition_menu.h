/*
 * Declares the call through which the main menu opens the composition menu.
 */
#pragma once
void composition_menu();
