#pragma once
// The texts of the title screen, in the PC's own character set.

inline constexpr char TITLE_NAME[] = "VELDORANKIS";
inline constexpr char TITLE_BORDER_TEXT[] = " Welcome ! ";
inline constexpr char TITLE_CREDITS[] = "Crossword composer: press any key";

inline constexpr int TITLE_NAME_LENGTH = sizeof TITLE_NAME - 1;
inline constexpr int TITLE_CREDITS_LENGTH = sizeof TITLE_CREDITS - 1;
// The border text is written with the name's length.
static_assert(sizeof TITLE_BORDER_TEXT == sizeof TITLE_NAME);
static_assert(TITLE_CREDITS_LENGTH == 33);
