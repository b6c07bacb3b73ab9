// The test dictionaries: written by the fixture's own encoder, read back by the
// dictionary code word for word and clue for clue.
#include <gtest/gtest.h>

#include <string>

#include "composition/fixture_dictionary.h"
#include "composition/fixture_files.h"
#include "dictionary/dictionary_file.h"
#include "support/headless_run.h"

bool open_fixture_dictionary(const std::string& base) {
    return open_dictionary_files(base.c_str()) == DictionaryStatus::OK && dictionary.has_clues;
}

void close_fixture_dictionary() {
    close_dictionary_files();
    detach_text_file();
}

TEST(FixtureDictionary, ReadsBackAsWritten) {
    fixture::Sections sections;
    fixture::generate_words(sections, {3, 130, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 7);
    ASSERT_EQ(sections[1].size(), 130u); // into a second block of 128 words
    const std::string base = make_test_folder("dict") + "/D";
    ASSERT_TRUE(fixture::write_dictionary(base, sections));
    ASSERT_TRUE(open_fixture_dictionary(base));
    for (int s = 0; s < fixture::SECTIONS; ++s) {
        ASSERT_EQ(dictionary.sections[s].word_count, static_cast<int16_t>(sections[s].size()));
        for (size_t i = 0; i < sections[s].size(); ++i) {
            EXPECT_EQ(read_word(s, static_cast<int32_t>(i)), sections[s][i].word);
            EXPECT_EQ(read_clue(s, static_cast<int32_t>(i)), sections[s][i].clue);
        }
    }
    close_fixture_dictionary();
}
