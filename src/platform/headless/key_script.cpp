/*
 * Turns the text of a key script into a list of events in the order written. The whole text is
 * first cut into words and quoted strings that remember their line; the parser then walks these
 * tokens, and a command takes the tokens after it as its arguments. A word that is no command is
 * tried as a typing key and then as a held key. The first mistake ends the parse with a message
 * that names the line, and no events are handed back.
 */
#include "platform/headless/key_script.h"

#include <cctype>
#include <cstdlib>

#include "platform/pc_keyboard.h"

namespace {

// The quoted flag tells the typed text "wait" from the command wait. The line is where the token
// starts, for error messages.
struct Token {
    std::string text;
    bool quoted = false;
    int line = 0;
};

bool tokenize(const std::string& s, std::vector<Token>& out, std::string& error) {
    int line = 1;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        // Newline is tested before isspace, which accepts it too, or lines would go uncounted.
        if (c == '\n') {
            ++line, ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '"') {
            Token t{"", true, line};
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char d = s[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash. Before anything else it
                // stays in the text, so \n in a script is a backslash and an n, not a line break.
                if (d == '\\' && i < s.size() && (s[i] == '"' || s[i] == '\\')) d = s[i++];
                // Quoted text may run over several lines. The count goes on here, while t.line
                // keeps the line of the opening quote.
                if (d == '\n') ++line;
                t.text += d;
            }
            if (!closed) {
                error = "line " + std::to_string(t.line) + ": unterminated quoted text";
                return false;
            }
            out.push_back(t);
        } else {
            Token t{"", false, line};
            // A quote inside a word does not start quoted text, so ab"c" is one unquoted token. A
            // # ends the word and begins a comment even without a space before it.
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '#')
                t.text += s[i++];
            out.push_back(t);
        }
    }
    return true;
}

ScriptEvent key_event(uint8_t ascii, uint8_t scan) {
    ScriptEvent e;
    e.kind = ScriptEvent::KEY;
    e.ascii = ascii;
    e.scan = scan;
    return e;
}

// A named key that enters the type-ahead buffer.
bool named_key(const std::string& n, ScriptEvent& e) {
    struct Named {
        const char* name;
        uint8_t ascii, scan;
    };
    static const Named table[] = {
        {"Enter", 13, pc_scan::ENTER},  {"Esc", 27, pc_scan::ESC},
        {"Tab", 9, pc_scan::TAB},       {"Backspace", 8, pc_scan::BACKSPACE},
        {"Space", ' ', pc_scan::SPACE},
    };
    for (const Named& k : table)
        if (n == k.name) {
            e = key_event(k.ascii, k.scan);
            return true;
        }
    if (n.size() >= 2 && n[0] == 'F' && std::isdigit(static_cast<unsigned char>(n[1]))) {
        char* end = nullptr;
        long f = std::strtol(n.c_str() + 1, &end, 10);
        // The scan codes of F1 to F10 are taken as consecutive: F10 gives f = 10 and so F1 + 9.
        // F0, F11 and F1x fail here and are no key.
        if (*end == 0 && f >= 1 && f <= 10) {
            e = key_event(0, static_cast<uint8_t>(pc_scan::F1 + f - 1));
            return true;
        }
        return false;
    }
    if (n.size() == 5 && n.compare(0, 4, "Alt+") == 0) {
        // Lower case makes Alt+X and Alt+x the same key.
        uint8_t c = static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(n[4])));
        if (!std::isalnum(c)) return false;
        uint8_t ascii = 0, scan = 0;
        bios_keystroke(scan_code_for_char(c), KeyModifiers{false, false, true, false}, &ascii,
                       &scan);
        // Only the scan code of the lookup is kept; the event carries 0 as its character, as the
        // function keys do.
        e = key_event(0, scan);
        return true;
    }
    return false;
}

// The sixteen keypad and cursor keys: held, then released.
bool pad_key(const std::string& token, ScriptEvent& e, std::string& why) {
    struct Named {
        const char* name;
        uint8_t scan;
    };
    static const Named table[] = {
        {"Up", pc_scan::UP},         {"Down", pc_scan::DOWN},    {"Left", pc_scan::LEFT},
        {"Right", pc_scan::RIGHT},   {"Home", pc_scan::HOME},    {"End", pc_scan::END},
        {"PgUp", pc_scan::PGUP},     {"PgDn", pc_scan::PGDN},    {"Ins", pc_scan::INS},
        {"Del", pc_scan::DEL},       {"Pad5", pc_scan::KP_5},    {"Pad+", pc_scan::KP_PLUS},
        {"Pad-", pc_scan::KP_MINUS}, {"Pad*", pc_scan::KP_STAR},
    };
    // Up:250 splits into the name Up and the hold 250. Without a colon the whole token is the
    // name, and the key is held for 60 ms.
    std::string name = token, hold;
    size_t colon = token.find(':');
    if (colon != std::string::npos) {
        name = token.substr(0, colon);
        hold = token.substr(colon + 1);
    }
    for (const Named& k : table) {
        if (name != k.name) continue;
        e.kind = ScriptEvent::PAD;
        e.scan = k.scan;
        e.ms = 60;
        if (colon != std::string::npos) {
            char* end = nullptr;
            long ms = std::strtol(hold.c_str(), &end, 10);
            if (hold.empty() || *end != 0 || ms < 1 || ms > 3600000) {
                // This is set only for a known key with a bad time, from below 1 ms to above an
                // hour. For an unknown name it stays empty, which lets the caller tell the two
                // errors apart.
                why = "bad hold time";
                return false;
            }
            e.ms = static_cast<uint32_t>(ms);
        }
        return true;
    }
    return false;
}

bool parse_int(const std::string& s, long lo, long hi, long& v) {
    // strtol would read an empty text as 0 with nothing left over, so it is refused first. A
    // number too large for long comes back as the nearest limit of long and fails the range test.
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return *end == 0 && v >= lo && v <= hi;
}

bool text_keys(const std::string& text, std::vector<ScriptEvent>& out) {
    for (unsigned char c : text) {
        // Keys before a refused character are already in out by now, so a caller must drop the
        // list on false, as both do by failing the whole parse. Line breaks and tabs are refused
        // too; Enter and Tab have to be written as named keys.
        if (c < 0x20 || c > 0x7E) return false;
        out.push_back(key_event(c, scan_code_for_char(c)));
    }
    return true;
}

} // namespace

ScriptResult parse_key_script(const std::string& text) {
    ScriptResult r;
    std::vector<Token> toks;
    if (!tokenize(text, toks, r.error)) return r;
    // Clearing the events keeps a caller from playing the first half of a faulty script.
    auto fail = [&](const Token& t, const std::string& why) {
        r.error = "line " + std::to_string(t.line) + ": " + why + " at '" + t.text + "'";
        r.events.clear();
        return r;
    };
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        ScriptEvent e;
        std::string why;
        if (t.quoted) {
            if (!text_keys(t.text, r.events)) return fail(t, "only printable ASCII can be typed");
            continue;
        }
        // Moves i onto the argument, so the main loop goes on behind it; at the end of the tokens
        // it gives null and leaves i alone. Line ends are not looked at, so an argument may stand
        // on the following line.
        auto next = [&](const char* what) -> const Token* {
            if (i + 1 >= toks.size()) return nullptr;
            (void)what;
            return &toks[++i];
        };
        if (t.text == "ahead") {
            const Token* a = next("text");
            if (!a) return fail(t, "'ahead' needs a quoted text or a key name");
            // All keys of an ahead travel in one event and are pressed together. Plain quoted text
            // becomes one event for each character, and the machine lets the program look again
            // between them.
            e.kind = ScriptEvent::AHEAD;
            if (a->quoted) {
                if (!text_keys(a->text, e.keys))
                    return fail(*a, "only printable ASCII can be typed");
            } else {
                ScriptEvent k;
                // Held keys such as Up are refused here, because named_key does not know them.
                if (!named_key(a->text, k)) return fail(*a, "'ahead' takes a typing key");
                e.keys.push_back(k);
            }
            r.events.push_back(e);
        } else if (t.text == "wait") {
            const Token* a = next("ms");
            long ms;
            // Zero is allowed, and the upper limit is ten hours.
            if (!a || a->quoted || !parse_int(a->text, 0, 36000000, ms))
                return fail(a ? *a : t, "'wait' needs milliseconds");
            e.kind = ScriptEvent::WAIT;
            e.ms = static_cast<uint32_t>(ms);
            r.events.push_back(e);
        } else if (t.text == "paste") {
            const Token* a = next("text");
            if (!a || !a->quoted) return fail(a ? *a : t, "'paste' needs a quoted text");
            e.kind = ScriptEvent::PASTE; // Ctrl+V with this text on the clipboard
            e.name = a->text;
            r.events.push_back(e);
        } else if (t.text == "close") {
            e.kind = ScriptEvent::CLOSE; // the window's close button
            r.events.push_back(e);
        } else if (t.text == "snap") {
            const Token* a = next("name");
            // A quoted name may be empty, which has to be ruled out before its first character is
            // read. The machine puts the snapshot folder before the name and .png after it, so a
            // slash would lead to another folder.
            if (!a || a->text.empty() || a->text.find('/') != std::string::npos ||
                a->text[0] == '.')
                return fail(a ? *a : t, "'snap' needs a plain file name");
            e.kind = ScriptEvent::SNAP;
            e.name = a->text;
            r.events.push_back(e);
        } else if (t.text == "mouse") {
            const Token* a = next("dx");
            const Token* b = a ? next("dy") : nullptr;
            long dx, dy;
            if (!a || !b || a->quoted || b->quoted || !parse_int(a->text, -30000, 30000, dx) ||
                !parse_int(b->text, -30000, 30000, dy))
                return fail(b ? *b : (a ? *a : t), "'mouse' needs DX DY");
            e.kind = ScriptEvent::MOUSE;
            e.dx = static_cast<int>(dx);
            e.dy = static_cast<int>(dy);
            r.events.push_back(e);
        } else if (t.text == "button") {
            const Token* a = next("which");
            const Token* b = a ? next("state") : nullptr;
            if (!a || !b) return fail(t, "'button' needs L|M|R down|up");
            e.kind = ScriptEvent::BUTTON;
            // Each button has a bit of its own, which the machine sets on down and clears on up:
            // with L and R both held the state is 1 + 4 = 5.
            if (a->text == "L")
                e.button_bit = 1;
            else if (a->text == "M")
                e.button_bit = 2;
            else if (a->text == "R")
                e.button_bit = 4;
            else
                return fail(*a, "button must be L, M or R");
            if (b->text != "down" && b->text != "up") return fail(*b, "expected down or up");
            e.down = b->text == "down";
            r.events.push_back(e);
        } else if (named_key(t.text, e)) {
            // Key names are compared with their case, so Enter is a key and enter is an error.
            r.events.push_back(e);
        } else if (pad_key(t.text, e, why)) {
            r.events.push_back(e);
        } else {
            return fail(t, why.empty() ? "unknown key or command" : why);
        }
    }
    return r;
}
