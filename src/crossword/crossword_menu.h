/*
 * The single entry call of the crossword menu, without parameters or result.
 */
#pragma once
void crossword_menu();
