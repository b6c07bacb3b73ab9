// Saving, loading and deleting crosswords as the user does it, and the files left behind.
#include <filesystem>
#include <string>
#include <vector>

#include "crossword/crossword_fixture.h"

namespace fs = std::filesystem;
using namespace crs;

namespace {

// Keys of the crossword menu, to be sent after MENU: in the main menu the same "2" starts
// composing, as FILL shows. named() then answers the question for a file name.
const std::string SAVE = "\"2\" wait 1 ";
const std::string LOAD = "\"1\" wait 1 ";
const std::string DELETE = "\"3\" wait 1 ";

// Types a name and ends it with Enter. What follows is left to the caller: a save over an existing
// file asks first, and the scripts below send one more Enter after a load.
std::string named(const std::string& name) {
    return "\"" + name + "\" Enter wait 1 ";
}

// N and the sum of the slot lengths, read from the file's own fields.
void slot_totals(const std::vector<uint8_t>& b, int& n, int& letters) {
    // The slot count is at offset 633 and the lengths start at 641, two bytes a slot. i16_at reads
    // through at(), so a buffer that ends too early throws instead of giving a wrong sum.
    n = i16_at(b, 633);
    letters = 0;
    for (int s = 0; s < n; ++s) letters += i16_at(b, 641 + 2 * static_cast<size_t>(s));
}

// Offset of slot s's first position record.
size_t records_of(const std::vector<uint8_t>& b, int s) {
    // The records start after 18 bytes for each slot and take 6 bytes a letter, in slot order.
    // With n = 10 and lengths 5 and 4, slot 2 starts at 641 + 180 + 30 + 24 = 875.
    const int n = i16_at(b, 633);
    size_t at = 641 + 18 * static_cast<size_t>(n);
    for (int i = 0; i < s; ++i) at += 6 * static_cast<size_t>(i16_at(b, 641 + 2 * size_t(i)));
    return at;
}

} // namespace

TEST(CrosswordFilesSession, SaveLoadAndSaveAgainGiveTheSameBytes) {
    const std::string folder = prepare("save_load");
    write_file_text(folder + "/OLD.CRS", "Crswrd and nothing else");
    const HeadlessRun r =
        run(folder, FILL + MENU +
                        // Over an existing file: Esc at the question is no, then Esc at the name.
                        SAVE + named("OLD") + "Esc wait 1 Esc wait 1 " + SAVE + named("A") + SAVE +
                        named("A.CRS") +
                        // Saved again over A, this time with yes.
                        SAVE + named("A") + "\"l\" wait 1 " + LOAD + named("A") + "Enter wait 1 " +
                        SAVE + named("B") + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(r.trace_has("10 336 15 own \"Nfrjq dfhbfyn e;t tcnm^ pfnthtnm ( ~Lf\\\\Ytn`\""));
    EXPECT_EQ(read_file_text(folder + "/OLD.CRS"), "Crswrd and nothing else");
    const std::vector<uint8_t> a = bytes_of(folder + "/A.CRS");
    ASSERT_GT(a.size(), 641u);
    int n = 0, letters = 0;
    slot_totals(a, n, letters);
    EXPECT_GT(n, 0);
    // Nothing may lie beyond the last record: two slots of 3 and 4 letters would make 641 + 36 +
    // 42 = 719 bytes.
    EXPECT_EQ(a.size(), static_cast<size_t>(641 + 18 * n + 6 * letters));
    EXPECT_EQ(std::string(a.begin(), a.begin() + 6), "Crswrd");
    // B is written after A has been loaded, so equal bytes show that the load lost nothing a save
    // needs.
    EXPECT_EQ(bytes_of(folder + "/B.CRS"), a);
    EXPECT_EQ(bytes_of(folder + "/A.CRS.CRS"), a) << "a typed extension gets .CRS once more";
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos)
            << "no temporary file is left";
}

TEST(CrosswordFilesSession, DamagedFilesAreRefusedAndTheCrosswordStays) {
    const std::string folder = prepare("damaged");
    // The tag is right, but the 206 bytes end long before the slot count at 633.
    write_file_text(folder + "/SHORT.CRS", "Crswrd" + std::string(200, '\0'));
    std::string huge = "Crswrd" + std::string(600, 'N');
    huge[6 + 575 + 46 + 6] = 99; // 99 slots
    write_file_text(folder + "/HUGE.CRS", huge);
    const HeadlessRun r =
        run(folder, FILL + MENU + SAVE + named("A") + LOAD + named("SHORT") + "Enter wait 1 " +
                        named("HUGE") + "Enter wait 1 Esc wait 1 " + SAVE + named("AFTER") + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    int messages = 0;
    for (const std::string& l : r.trace)
        if (l == "10 336 15 own \"Jib,rf xntybz dfhbfynf !\"") ++messages;
    EXPECT_EQ(messages, 2);
    const std::vector<uint8_t> a = bytes_of(folder + "/A.CRS");
    // AFTER is saved from what is still in memory, so a refused load that had altered the
    // crossword would show here.
    EXPECT_EQ(bytes_of(folder + "/AFTER.CRS"), a);

    // A placed list that names its first slot twice is refused; padding after
    // the records is no damage.
    std::string twice(a.begin(), a.end());
    // The placed list comes after 12 bytes for each slot. Copying its first entry over the second
    // leaves the size, the counts and the letters as they were, so only the repeated slot can
    // cause the refusal.
    const size_t placed = 641 + 12 * static_cast<size_t>(i16_at(a, 633));
    twice[placed + 2] = twice[placed], twice[placed + 3] = twice[placed + 1];
    write_file_text(folder + "/TWICE.CRS", twice);
    write_file_text(folder + "/PADDED.CRS",
                    std::string(a.begin(), a.end()) + std::string(512, '\0'));
    // A refused load comes back to the question for a name, so PADDED is typed without a new LOAD.
    const HeadlessRun again =
        run(folder, MENU + LOAD + named("TWICE") + "Enter wait 1 " + named("PADDED") +
                        "Enter wait 1 " + SAVE + named("BACK") + QUIT);
    ASSERT_EQ(again.status, 0) << again.stderr_text;
    EXPECT_TRUE(again.trace_has("10 336 15 own \"Jib,rf xntybz dfhbfynf !\""));
    // BACK lacks the 512 spare bytes of PADDED: they are neither kept in memory nor written again.
    EXPECT_EQ(bytes_of(folder + "/BACK.CRS"), a);
}

TEST(CrosswordFilesSession, DeleteRefusesAFileThatIsNoCrossword) {
    const std::string folder = prepare("delete");
    write_file_text(folder + "/BAD.CRS", "Crossword? no");
    // The tag alone is enough for a file to be deleted; it needs no slots or letters. Typed as
    // "good", the name still reaches the file in capitals.
    write_file_text(folder + "/GOOD.CRS", "Crswrd");
    const HeadlessRun r = run(folder, MENU + DELETE + named("bad") + "Enter wait 1 " +
                                          named("NONE") + "Enter wait 1 " + named("good") + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(r.trace_has("10 336 15 own \"\\\"nj yt dfhbfyn !\""));
    EXPECT_TRUE(r.trace_has("10 336 15 own \"Nfrjuj dfhbfynf ytn !\""));
    EXPECT_TRUE(fs::exists(folder + "/BAD.CRS"));
    EXPECT_FALSE(fs::exists(folder + "/GOOD.CRS"));
    // Saving needs a grid in memory.
    const HeadlessRun nothing = run(folder, MENU + SAVE + "Enter wait 1 " + QUIT);
    EXPECT_TRUE(nothing.trace_has("10 336 15 own \"Ytn dfhbfynf lkz pfgbcb !\""));
}

TEST(CrosswordFilesSession, ALoadedCrosswordIsComposedFurther) {
    const std::string folder = prepare("compose_on");
    ASSERT_EQ(run(folder, FILL + MENU + SAVE + named("FULL") + QUIT).status, 0);
    std::vector<uint8_t> b = bytes_of(folder + "/FULL.CRS");
    const int n = i16_at(b, 633);
    // Two slots are taken out below, and at least one must stay placed.
    ASSERT_GT(n, 2);
    // The first two slots emptied and pending again; the rest stays placed.
    const size_t counts = 635;
    auto put16 = [&](size_t at, int v) {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    // From here to the records there is room for three lists of n 16-bit entries. With n = 10 the
    // placed list is at 761, the pending one at 781 and the records at 821. A list keeps its full
    // room when its count is smaller, so pending starts 2n further on even with n - 2 slots
    // placed.
    const size_t lists = 641 + 12 * static_cast<size_t>(n); // placed list after lengths .. flags
    put16(counts, n - 2);                                   // placed
    put16(counts + 2, 2);                                   // pending
    put16(counts + 4, 0);                                   // set aside
    for (int i = 0; i < n - 2; ++i) put16(lists + 2 * size_t(i), i + 2);
    put16(lists + 2 * size_t(n), 0);
    put16(lists + 2 * size_t(n) + 2, 1);
    for (int s = 0; s < 2; ++s) {
        const size_t at = records_of(b, s);
        // Only the first byte of a record is the letter; the other five stay as saved.
        for (int k = 0; k < i16_at(b, 641 + 2 * size_t(s)); ++k) b[at + 6 * size_t(k)] = '-';
    }
    write_file_text(folder + "/HALF.CRS", std::string(b.begin(), b.end()));
    // After the load, "0" goes back to the main menu and the same keys as in FILL follow. With a
    // crossword in memory they continue it, which the unchanged grid below confirms.
    const HeadlessRun r =
        run(folder, MENU + LOAD + named("HALF") + "Enter wait 1 \"0\" wait 1 " +
                        "\"2\" wait 1 \"5\" wait 60000 \"x\" wait 100 \"0\" wait 1 " + MENU + SAVE +
                        named("AGAIN") + QUIT);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<uint8_t> again = bytes_of(folder + "/AGAIN.CRS");
    ASSERT_EQ(again.size(), b.size());
    // Same grid and slots; every position holds a letter again.
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + 633, again.begin()));
    for (int s = 0; s < n; ++s) {
        const size_t at = records_of(again, s);
        for (int k = 0; k < i16_at(again, 641 + 2 * size_t(s)); ++k) {
            const uint8_t c = again[at + 6 * size_t(k)];
            EXPECT_TRUE(c != '-' && c != '=') << "slot " << s << " position " << k;
        }
    }
    // The placed count was n - 2 in the loaded file, so both pending slots have been placed.
    EXPECT_EQ(i16_at(again, 635), n);
}
