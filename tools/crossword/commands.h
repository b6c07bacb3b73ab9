#pragma once
// The subcommands of veldorankis-crossword. Each gets the arguments after its
// own name and returns the exit status.

int ipuz_command(int argc, char** argv);
int pdf_command(int argc, char** argv);
int svg_command(int argc, char** argv);
int xd_command(int argc, char** argv);
int jpz_command(int argc, char** argv);
int html_command(int argc, char** argv);
int fill_command(int argc, char** argv);
