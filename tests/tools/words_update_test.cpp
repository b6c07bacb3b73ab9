// import --update: a list corrects stored clues and adds new words, one
// entry per word, and a kill at any step leaves the dictionary before or
// after the update, never in between.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/decoded_dictionary.h"
#include "support/command_run.h"
#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

CommandResult update(const std::string& folder, const std::string& list,
                     const std::string& crash_at = "") {
    write_file_text(folder + "/list.txt", list);
    std::string env = crash_at.empty() ? "" : "VELDORANKIS_CRASH_AT=" + crash_at + " ";
    return run_command("cd " + folder + " && " + env + VK_WORDS_TOOL +
                       " --date 2026-01-15 import --update list.txt WORDS");
}

using Words = std::vector<std::string>;

// КОТ twice with two texts, ПЕС, ДОМ; АКТЁР stored with Ё.
TestDictionary cats() {
    TestDictionary d;
    d.words[0] = {"RJN", "GTC", "RJN", "LJV"};
    d.clues[0] = {"Old cat", "Dog", "Second cat", "Ljv"}; // ДОМ's is «Дом»
    d.words[2] = {"FRN?H"};
    d.clues[2] = {"Actor"};
    return d;
}

const char* const CORRECTIONS = "кот\tМурлыка\n"
                                "актер\tЛицедей\n"
                                "пес\n"
                                "сом\tРыба\n"
                                "дом\tДом\n";

} // namespace

TEST(WordsUpdate, ReplacesCluesKeepsOneEntryAndAddsNewWords) {
    const std::string folder = make_test_folder("update");
    write_test_dictionary(folder, cats());
    const CommandResult r = update(folder, CORRECTIONS);
    ASSERT_EQ(r.status, 0) << r.output;
    // ДОМ's clue is the same text: no change. ПЕС without a clue keeps its own.
    EXPECT_NE(r.output.find("WORDS: 2 clues changed, 1 words added, 1 repeated entries removed"),
              std::string::npos)
        << r.output;

    const DecodedDictionary d = decode_folder(folder);
    ASSERT_TRUE(d.ok);
    // The first КОТ takes the clue, the second goes; the others keep their order.
    EXPECT_EQ(d.sections[0].words, (Words{"RJN", "GTC", "LJV", "CJV"}));
    EXPECT_EQ(d.sections[0].texts, (Words{"Vehksrf", "Dog", "Ljv", "Hs,f"}));
    // Е in the list finds the stored Ё; the word stays as stored.
    EXPECT_EQ(d.sections[2].words, (Words{"FRN?H"}));
    EXPECT_EQ(d.sections[2].texts, (Words{"Kbwtltq"}));

    // The same list again changes nothing.
    const CommandResult again = update(folder, CORRECTIONS);
    EXPECT_NE(again.output.find("0 clues changed, 0 words added, 0 repeated"), std::string::npos)
        << again.output;
}

TEST(WordsUpdate, ADictionaryWithoutRoomIsLaidOutAnewAndARunAgainFinishesAKilledOne) {
    const TestDictionary d = cats();
    // More new three-letter words than the section's one block holds, and a correction.
    std::string list = "кот\tМурлыка\n";
    const char* const letters[] = {"б", "в", "г", "д", "ж", "з", "л", "м", "н", "р"};
    int added = 0;
    for (const char* a : letters)
        for (const char* b : {"а", "о", "у", "ы", "и", "е", "я", "ю"})
            for (const char* c : {"п", "т", "х", "ш", "щ"}) {
                list += std::string(a) + b + c + "\tСлово\n";
                ++added;
            }
    ASSERT_GT(added, test_capacity(d, 0));
    // The new words go in by a new layout, then the clues change by the journal.
    int n = 0;
    for (const char* crash_at : {"", "relayout-built", "relayout-marked", "journal-in-place"}) {
        SCOPED_TRACE(crash_at);
        const std::string folder = make_test_folder("update-room" + std::to_string(n++));
        write_test_dictionary(folder, d);
        if (*crash_at) {
            EXPECT_EQ(update(folder, list, crash_at).status, 128 + 9);
        }
        const CommandResult r = update(folder, list);
        ASSERT_EQ(r.status, 0) << r.output;
        if (!*crash_at) {
            EXPECT_NE(r.output.find("laid out anew"), std::string::npos) << r.output;
        }
        const DecodedDictionary after = decode_folder(folder);
        ASSERT_TRUE(after.ok);
        // КОТ once, with its new clue, ПЕС and ДОМ as they were, then the new words.
        ASSERT_EQ(after.sections[0].words.size(), static_cast<size_t>(3 + added));
        EXPECT_EQ(after.sections[0].words[0], "RJN");
        EXPECT_EQ(after.sections[0].texts[0], "Vehksrf");
        EXPECT_EQ(after.sections[0].words[2], "LJV");
        EXPECT_EQ(after.sections[0].texts[2], "Ljv");
        EXPECT_EQ(after.sections[0].texts.back(), "Ckjdj");
        EXPECT_EQ(after.sections[2].texts, (Words{"Actor"}));
    }
}

TEST(WordsUpdate, AKillAtAnyStepLeavesTheDictionaryBeforeOrAfter) {
    struct Case {
        const char* crash_at;
        bool after; // what the next opening shows
    };
    const Case cases[] = {
        {"journal-written", false}, {"journal-in-place", true}, {"words-half", true},
        {"texts-half", true},       {"applied", true},
    };
    const std::string before_folder = make_test_folder("update-before");
    write_test_dictionary(before_folder, cats());
    const DecodedDictionary before = decode_folder(before_folder);
    const std::string after_folder = make_test_folder("update-after");
    write_test_dictionary(after_folder, cats());
    ASSERT_EQ(update(after_folder, CORRECTIONS).status, 0);
    const DecodedDictionary after = decode_folder(after_folder);

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crash_at);
        const std::string folder = make_test_folder("update-kill" + std::to_string(n++));
        write_test_dictionary(folder, cats());
        EXPECT_EQ(update(folder, CORRECTIONS, c.crash_at).status, 128 + 9); // the shell saw SIGKILL
        // The next opening for changes (here an import of nothing) finishes or
        // drops the change; a reader such as stats would leave the files alone.
        std::ofstream(folder + "/EMPTY.txt").close();
        ASSERT_EQ(
            run_command("cd " + folder + " && " + VK_WORDS_TOOL + " import EMPTY.txt WORDS").status,
            0);
        const DecodedDictionary d = decode_folder(folder);
        ASSERT_TRUE(d.ok);
        const DecodedDictionary& want = c.after ? after : before;
        for (int s = 0; s < 11; ++s) {
            EXPECT_EQ(d.sections[s].words, want.sections[s].words) << s;
            EXPECT_EQ(d.sections[s].texts, want.sections[s].texts) << s;
        }
    }
}
