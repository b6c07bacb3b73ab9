/*
 * Puts soft hyphens into the Russian words of a UTF-8 text and leaves the rest as it is.
 * hyphenated cuts the text into runs of Russian letters and passes each to hyphenated_word, which
 * asks libhyphen for the break points. The patterns are loaded on first use and shared by later
 * calls, so the environment variable naming their file counts only until then.
 */
#include "hyphenation.h"

#include <glib.h>
#include <hyphen.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int MIN_LEFT = 2, MIN_RIGHT = 2;

HyphenDict* patterns() {
    // Loaded once and kept: the tool ends soon after.
    static HyphenDict* dict = hnj_hyphen_load(russian_patterns_file().c_str());
    return dict;
}

// Ё and ё lie outside the run from А to я in Unicode, so they are tested apart.
bool russian_letter(gunichar c) {
    return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
}

// One word of Russian letters with its soft hyphens.
std::string hyphenated_word(HyphenDict* dict, const std::string& word) {
    // The patterns are in KOI8-R and small letters: one byte a letter.
    gchar* lower = g_utf8_strdown(word.c_str(), static_cast<gssize>(word.size()));
    gsize written = 0;
    gchar* koi = g_convert(lower, -1, "KOI8-R", "UTF-8", nullptr, &written, nullptr);
    g_free(lower);
    const glong letters = g_utf8_strlen(word.c_str(), static_cast<gssize>(word.size()));
    // The marks are matched to letters by position, which holds only at one byte a letter: six
    // letters are 12 bytes in UTF-8 but must be 6 in KOI8-R.
    if (!koi || static_cast<glong>(written) != letters) {
        g_free(koi);
        return word;
    }
    // libhyphen asks for a buffer five bytes longer than the word.
    std::vector<char> marks(written + 5, 0);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    const int failed =
        hnj_hyphen_hyphenate3(dict, koi, static_cast<int>(written), marks.data(), nullptr, &rep,
                              &pos, &cut, MIN_LEFT, MIN_RIGHT, MIN_LEFT, MIN_RIGHT);
    g_free(koi);
    if (rep) {
        for (gsize i = 0; i < written; ++i) std::free(rep[i]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    if (failed) return word;
    std::string out;
    const char* p = word.c_str();
    for (gsize i = 0; i < written; ++i) {
        const char* next = g_utf8_next_char(p);
        out.append(p, next);
        // An odd mark allows a break after letter i. The letters are copied from the original
        // word, so capitals survive the lowercase lookup.
        if ((marks[i] & 1) && i + 1 < written) out += "\u00AD";
        p = next;
    }
    return out;
}

} // namespace

std::string russian_patterns_file() {
    const char* given = std::getenv("HYPHEN_RU_DICTIONARY");
    return given && *given ? given : "/usr/share/hyphen/hyph_ru_RU.dic";
}

std::string hyphenated(const std::string& text) {
    HyphenDict* dict = patterns();
    // g_utf8_next_char relies on valid UTF-8, so other text is returned untouched.
    if (!dict || !g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr))
        return text;
    std::string out, word;
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        const char* next = g_utf8_next_char(p);
        if (russian_letter(g_utf8_get_char(p))) {
            word.append(p, next);
            continue;
        }
        if (!word.empty()) out += hyphenated_word(dict, word), word.clear();
        out.append(p, next);
    }
    // A word that ends the text has no character after it to flush it in the loop.
    if (!word.empty()) out += hyphenated_word(dict, word);
    return out;
}
