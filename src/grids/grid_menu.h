/*
 * Declares the grid menu's single entry point, without parameters or result.
 */
#pragma once
void grid_menu();
