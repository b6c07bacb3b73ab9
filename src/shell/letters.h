#pragma once

// Maps a typed character onto a letter code (A..Z and < > : { " ? }), or onto
// '-' and '=' when allow_dash; 0 when it is no letter.
char normalise_letter(int c, bool allow_dash);
// The same mapping in place; characters that are no letter stay as they are.
char* normalise_string(char* text);
bool is_letter_code(char c);
