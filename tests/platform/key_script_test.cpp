/*
 * Checks the key script language twice over: what parse_key_script makes of a text, and how a
 * script drives a whole headless session. A parse yields a list of events and an error text, and
 * the first two tests compare these field by field. The session test then looks in the dictionary
 * files the run wrote for the words and texts that were typed.
 */
#include <gtest/gtest.h>

#include "platform/headless/key_script.h"
#include "support/headless_run.h"

TEST(KeyScript, ParsesEveryKindOfEvent) {
    ScriptResult r = parse_key_script("\"aB\\\"\" Enter F10 Alt+N Down:500 Up # comment\n"
                                      "ahead F2 wait 25 snap menu mouse -3 4 button R down");
    ASSERT_EQ(r.error, "");
    // Quoted text gives one event for each character, here three with the escaped quote, while the
    // comment after # gives none. "ahead F2" is one event too, with its key inside it.
    ASSERT_EQ(r.events.size(), 13u);
    EXPECT_EQ(r.events[0].ascii, 'a');
    EXPECT_EQ(r.events[0].scan, 0x1E);
    EXPECT_EQ(r.events[1].ascii, 'B');
    EXPECT_EQ(r.events[2].ascii, '"');
    EXPECT_EQ(r.events[3].ascii, 13);
    EXPECT_EQ(r.events[4].scan, 0x44);
    EXPECT_EQ(r.events[5].ascii, 0);
    EXPECT_EQ(r.events[5].scan, 0x31); // Alt+N gives 256 + 0x31
    EXPECT_EQ(r.events[6].kind, ScriptEvent::PAD);
    EXPECT_EQ(r.events[6].ms, 500u);
    // Up has no hold time of its own, so it gets the default of 60, where Down:500 sets its own.
    EXPECT_EQ(r.events[7].ms, 60u);
    EXPECT_EQ(r.events[8].kind, ScriptEvent::AHEAD);
    ASSERT_EQ(r.events[8].keys.size(), 1u);
    EXPECT_EQ(r.events[8].keys[0].scan, 0x3C);
    EXPECT_EQ(r.events[9].ms, 25u);
    EXPECT_EQ(r.events[10].name, "menu");
    EXPECT_EQ(r.events[11].dx, -3);
    EXPECT_EQ(r.events[12].button_bit, 4);
    EXPECT_TRUE(r.events[12].down);
}

TEST(KeyScript, ErrorsNameTheLineAndToken) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"Enter\n\nFoo", "line 3: unknown key or command at 'Foo'"},
        {"wait x", "line 1: 'wait' needs milliseconds at 'x'"},
        {"\"abc", "line 1: unterminated quoted text"},
        {"Down:0", "line 1: bad hold time at 'Down:0'"},
        {"snap ../x", "line 1: 'snap' needs a plain file name at '../x'"},
        {"button X up", "line 1: button must be L, M or R at 'X'"},
        {"F11", "line 1: unknown key or command at 'F11'"},
    };
    for (const Case& c : cases) {
        ScriptResult r = parse_key_script(c.script);
        EXPECT_EQ(r.error, c.error) << c.script;
        // An error drops the events already read as well: the Enter before Foo must not remain.
        EXPECT_TRUE(r.events.empty());
    }
}

// A script is typed as a person types, one key after another, with no waits
// past menus and prompts: none of its keys is lost to a menu's discard or a
// prompt's flush.
TEST(KeyScriptSession, KeysNeedNoWaitsPastMenusAndPrompts) {
    const std::string folder = make_test_folder("no_waits");
    HeadlessRun r = run_headless(folder, "Space \"11\" \"ckjdj\" Enter \"f&\" Enter \"rjn\" Enter "
                                         "\"ntrcn\" Enter \"ab\" Enter \"00\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string wrd = read_file_text(folder + "/WORDS.WRD"),
                      dsc = read_file_text(folder + "/WORDS.DSC");
    EXPECT_NE(wrd.find("CKJDJ"), std::string::npos);
    EXPECT_NE(wrd.find("RJN"), std::string::npos);
    // The length is passed so that the closing zero byte is part of the search; a plain C string
    // would end before it, and a longer text starting the same way would match.
    EXPECT_NE(dsc.find(std::string("f&\0", 3)), std::string::npos);
    EXPECT_NE(dsc.find(std::string("ntrcn\0", 6)), std::string::npos);
}
