/*
 * Translates SDL's physical key positions into PC scan codes, keeping no state. Letters go through
 * a table, digits and F1 to F10 through arithmetic, and the remaining keys through a switch.
 * Scancodes name positions, not characters, so the desktop's keyboard layout has no effect here;
 * what a key types is decided later from the scan code and the modifiers.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/pc_keyboard.h"

uint8_t pc_scan_of(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        // SDL numbers letters alphabetically, the PC by keyboard row, hence a table: A gives 0x1E
        // and its neighbour S, at index 18, gives 0x1F.
        static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return letters[s - SDL_SCANCODE_A];
    }
    // SDL places 0 after 9, as the key row does, so 1 gives 0x02 and 0 gives 0x02 + 9 = 0x0B.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0)
        return static_cast<uint8_t>(0x02 + (s - SDL_SCANCODE_1));
    // The range stops at F10 (0x3B + 9 = 0x44), because the PC codes of F11 and F12 do not follow
    // on from it.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(0x3B + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return pc_scan::ENTER;
    case SDL_SCANCODE_ESCAPE: return pc_scan::ESC;
    case SDL_SCANCODE_BACKSPACE: return pc_scan::BACKSPACE;
    case SDL_SCANCODE_TAB: return pc_scan::TAB;
    case SDL_SCANCODE_SPACE: return pc_scan::SPACE;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x2B;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH:
    case SDL_SCANCODE_KP_DIVIDE: return 0x35;
    case SDL_SCANCODE_KP_MULTIPLY: return pc_scan::KP_STAR;
    case SDL_SCANCODE_NUMLOCKCLEAR: return pc_scan::NUM_LOCK;
    case SDL_SCANCODE_SCROLLLOCK: return pc_scan::SCROLL_LOCK;
    // Keypad digits share the codes of the navigation keys, so the two can no longer be told apart
    // after this, and Num Lock plays no part in the choice.
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_KP_7: return pc_scan::HOME;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8: return pc_scan::UP;
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_KP_9: return pc_scan::PGUP;
    case SDL_SCANCODE_KP_MINUS: return pc_scan::KP_MINUS;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4: return pc_scan::LEFT;
    case SDL_SCANCODE_KP_5: return pc_scan::KP_5;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6: return pc_scan::RIGHT;
    case SDL_SCANCODE_KP_PLUS: return pc_scan::KP_PLUS;
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_KP_1: return pc_scan::END;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2: return pc_scan::DOWN;
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_KP_3: return pc_scan::PGDN;
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_KP_0: return pc_scan::INS;
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_KP_PERIOD: return pc_scan::DEL;
    // Shift, Ctrl and Alt end here too, as do F11 and F12; the window code drops a 0 before its
    // keyboard filter sees it and takes modifiers from the SDL event instead.
    default: return 0;
    }
}
