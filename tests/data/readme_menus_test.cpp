// The READMEs name the menus and their entries as the screen shows them, so
// that a reader who follows "main menu 4, entry 5" lands where the text says.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "data/composition_texts.h"
#include "data/crossword_texts.h"
#include "data/cyrillic.h"
#include "data/dictionary_texts.h"
#include "data/grid_texts.h"
#include "data/shell_texts.h"
#include "support/headless_run.h"

namespace {

// A menu entry as shown: "4. Архив", runs of blanks as one.
std::string shown(const char* item) {
    const std::string text = keyboard_to_utf8(item);
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

template <size_t N> void add(std::vector<std::string>& to, const char* const (&items)[N]) {
    for (const char* item : items) to.push_back(shown(item));
}

std::string readme(const char* name) {
    return read_file_text(std::string(VK_SOURCE_DIR) + "/" + name);
}

} // namespace

TEST(ReadmeMenus, EveryQuotedEntryIsOneTheScreenShows) {
    std::vector<std::string> entries;
    add(entries, MAIN_MENU_ITEMS), add(entries, COMPOSITION_MENU_ITEMS);
    add(entries, CROSSWORD_MENU_ITEMS), add(entries, DICTIONARY_MENU_ITEMS);
    add(entries, GRID_MENU_ITEMS);
    ASSERT_EQ(entries[3], "4. Архив");
    const std::regex quoted("«([0-9]\\. [^»]+)»");
    for (const char* name : {"README.md", "README.ru.md"}) {
        const std::string text = readme(name);
        int seen = 0;
        for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m, ++seen) {
            // A quote may run over a line end.
            const std::string q = std::regex_replace((*m)[1].str(), std::regex("\\s+"), " ");
            bool found = false;
            for (const std::string& e : entries) found = found || e.compare(0, q.size(), q) == 0;
            EXPECT_TRUE(found) << name << ": «" << q << "» is no menu entry";
        }
        EXPECT_GT(seen, 5) << name;
    }
}

// Wherever the English README says "main menu N", the entry's own title follows.
TEST(ReadmeMenus, MainMenuEntriesAreCalledByTheirTitles) {
    const std::string text = readme("README.md");
    const std::regex named("main menu\\s+([0-9])\\s*(«[^»]*»)?");
    int seen = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m, ++seen) {
        const int n = (*m)[1].str()[0] - '0';
        const std::string title = shown(MAIN_MENU_ITEMS[n == 0 ? 4 : n - 1]);
        EXPECT_EQ((*m)[2].str(), "«" + title.substr(3) + "»") << "main menu " << n;
    }
    EXPECT_GT(seen, 0);
}
