// The .CRS codec against an encoder written here from the file layout, and
// its refusal of every damaged file without touching the caller's model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "crossword/crossword_file.h"
#include "support/headless_run.h"

namespace {

// Collects the expected file byte by byte. Two-byte values go low byte first, so 300 becomes 2C 01
// and -1 becomes FF FF; signed and unsigned fields can therefore share i16.
struct Bytes {
    std::vector<uint8_t> b;
    void u8(int v) { b.push_back(static_cast<uint8_t>(v)); }
    void i16(int v) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
};

// The file layout, field by field, in the order the format lists them.
std::vector<uint8_t> reference_encoding(const Crossword& c) {
    const SlotTable& t = c.slot_table;
    const FillState& f = c.fill_state;
    // Every per-slot array below is written for n entries, so slot_count must lie within the
    // arrays' size before a model is passed in.
    const int n = t.slot_count;
    Bytes o;
    // Iterating over a std::string yields just the six letters; the terminating zero does not
    // reach the file.
    for (char ch : std::string("Crswrd")) o.u8(ch);
    // Cells are stored column by column, x * 23 + y, so this order writes the 575 bytes exactly as
    // they lie in memory.
    for (int x = 0; x < 25; ++x)
        for (int y = 0; y < 23; ++y) o.u8(c.grid.cells[x * 23 + y]);
    // All 23 widths are written whatever row_count says, which keeps the offsets of the later
    // header fields constant.
    for (int y = 0; y < 23; ++y) o.i16(c.grid.row_width[y]);
    o.i16(c.grid.row_count);
    o.i16(c.grid.origin_x);
    o.i16(c.grid.origin_y);
    o.i16(n);
    o.i16(f.placed_count);
    o.i16(f.pending_count);
    o.i16(f.set_aside_count);
    for (int s = 0; s < n; ++s) o.i16(t.length[s]);
    for (int s = 0; s < n; ++s) o.i16(t.crossing_count[s]);
    for (int s = 0; s < n; ++s) o.i16(t.row[s]);
    for (int s = 0; s < n; ++s) o.i16(t.column[s]);
    for (int s = 0; s < n; ++s) o.u8(t.direction[s]);
    for (int s = 0; s < n; ++s) o.i16(t.weight[s]);
    for (int s = 0; s < n; ++s) o.u8(t.has_adjacent_crossings[s]);
    // The three lists are written with n entries each, not with their own counts, so entries past
    // a count are part of the file and have to survive a round trip.
    for (int s = 0; s < n; ++s) o.i16(f.placed_list[s]);
    for (int s = 0; s < n; ++s) o.i16(f.pending_list[s]);
    for (int s = 0; s < n; ++s) o.i16(f.set_aside_list[s]);
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < t.length[s]; ++i) {
            // Keeps the reads inside the 13 letter rows when a test sets a length of 14: i = 13
            // reads row 12 again, and the file still holds as many letter records as the length
            // announces.
            const int k = i < 13 ? i : 12; // a spoilt length beyond the model repeats the last
            o.u8(t.pattern[k][s]);
            o.i16(t.crossing_position[k][s]);
            o.i16(t.crossing_slot[k][s]);
            o.u8(t.fixed_letters[k][s]);
        }
    return o.b;
}

// A model within the limits, with noise in every entry the counts do not cover.
Crossword random_crossword(std::mt19937& rng, int n) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Crossword c{};
    for (uint8_t& cell : c.grid.cells) cell = static_cast<uint8_t>("NO. "[pick(0, 3)]);
    c.grid.row_count = static_cast<int16_t>(pick(0, 23));
    for (int16_t& w : c.grid.row_width) w = static_cast<int16_t>(pick(0, 25));
    c.grid.origin_x = static_cast<int16_t>(pick(-500, 500));
    c.grid.origin_y = static_cast<int16_t>(pick(-500, 500));
    SlotTable& t = c.slot_table;
    t.slot_count = static_cast<int16_t>(n);
    for (int s = 0; s < n; ++s) {
        t.direction[s] = static_cast<uint8_t>(pick(0, 1));
        t.length[s] = static_cast<int16_t>(pick(3, 13));
        // Leaves space for the whole word: an across slot of 13 has room 12, so it starts at
        // column 12 at the latest and ends in column 24, the last one.
        const int room = (t.direction[s] == ACROSS ? 25 : 23) - t.length[s];
        t.row[s] = static_cast<int16_t>(t.direction[s] == ACROSS ? pick(0, 22) : pick(0, room));
        t.column[s] = static_cast<int16_t>(t.direction[s] == ACROSS ? pick(0, room) : pick(0, 24));
        t.crossing_count[s] = static_cast<int16_t>(pick(0, t.length[s]));
        t.weight[s] = static_cast<int16_t>(pick(-32768, 32767));
        t.has_adjacent_crossings[s] = static_cast<uint8_t>(pick(0, 1));
        for (int k = 0; k < 13; ++k) {
            t.pattern[k][s] = static_cast<uint8_t>("-=AZ:{"[pick(0, 5)]);
            t.fixed_letters[k][s] = static_cast<uint8_t>(pick(0, 1) ? 0 : 'A' + pick(0, 25));
            // Only the first crossing_count entries must name a real position and slot. The rest
            // get arbitrary 16-bit values, and those below the slot's length are still written to
            // the file, so the decoder has to carry them without checking their range.
            if (k < t.crossing_count[s]) {
                t.crossing_position[k][s] = static_cast<int16_t>(pick(0, t.length[s] - 1));
                t.crossing_slot[k][s] = static_cast<int16_t>(pick(0, n - 1));
            } else {
                t.crossing_position[k][s] = static_cast<int16_t>(pick(-32768, 32767));
                t.crossing_slot[k][s] = static_cast<int16_t>(pick(-32768, 32767));
            }
        }
    }
    // The slots dealt out to the three lists, each at most once, as the fill keeps them.
    FillState& f = c.fill_state;
    std::vector<int16_t> order(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) order[static_cast<size_t>(s)] = static_cast<int16_t>(s);
    std::shuffle(order.begin(), order.end(), rng);
    f.placed_count = static_cast<int16_t>(pick(0, n));
    // Each count is drawn from what the earlier ones left. With n = 9 and 4 placed, at most 5 are
    // pending; if 3 are, at most 2 are set aside. The sum never exceeds n, so deal cannot run past
    // the end of order.
    f.pending_count = static_cast<int16_t>(pick(0, n - f.placed_count));
    f.set_aside_count = static_cast<int16_t>(pick(0, n - f.placed_count - f.pending_count));
    size_t dealt = 0;
    // The three calls share dealt, so each continues in the shuffled order where the previous one
    // stopped and no slot lands in two lists. Positions past the count get noise that may not even
    // be a slot number.
    auto deal = [&](int16_t* list, int16_t count) {
        for (int s = 0; s < MAX_SLOTS; ++s)
            list[s] = static_cast<int16_t>(s < count ? order[dealt++] : pick(-9, 999));
    };
    deal(f.placed_list, f.placed_count);
    deal(f.pending_list, f.pending_count);
    deal(f.set_aside_list, f.set_aside_count);
    return c;
}

// Counts the letter records in the file: there is one for each letter of each slot, six bytes
// long.
int total_length(const Crossword& c) {
    int t = 0;
    for (int s = 0; s < c.slot_table.slot_count; ++s) t += c.slot_table.length[s];
    return t;
}

// A model the decoder must leave as it is.
Crossword sentinel() {
    // One marker value in each of the grid, the slot table and the fill state, so that a decoder
    // which had already stored one of these parts before refusing would be noticed.
    // expect_untouched repeats the same three numbers; change them together.
    Crossword c{};
    c.grid.row_count = 7;
    c.slot_table.slot_count = 3;
    c.fill_state.pending_count = 2;
    return c;
}

void expect_untouched(const Crossword& c) {
    EXPECT_EQ(c.grid.row_count, 7);
    EXPECT_EQ(c.slot_table.slot_count, 3);
    EXPECT_EQ(c.fill_state.pending_count, 2);
}

} // namespace

TEST(CrosswordFile, EncodesFieldByFieldAndReadsBackEveryEntry) {
    std::mt19937 rng(11);
    // Covers the empty model, whose file is the header alone, and 62 slots, the largest count
    // accepted.
    for (int n : {0, 1, 2, 17, 61, 62}) {
        const Crossword c = random_crossword(rng, n);
        const std::vector<uint8_t> bytes = encode_crossword(c);
        // Comparing with the independent encoding comes first: a round trip alone would also pass
        // if encoder and decoder shared the same mistake in the layout.
        ASSERT_EQ(bytes, reference_encoding(c)) << n << " slots";
        // 641 is the header: 6 magic, 575 cells, 46 row widths and seven two-byte fields. Each
        // slot adds 18 bytes and each letter 6, so two slots of lengths 3 and 5 give 641 + 36 + 48
        // = 725.
        EXPECT_EQ(bytes.size(), static_cast<size_t>(641 + 18 * n + 6 * total_length(c)));
        EXPECT_EQ(crossword_file_size(c.slot_table), bytes.size());
        Crossword back{};
        ASSERT_EQ(decode_crossword(bytes.data(), bytes.size(), back), CrosswordRead::OK) << n;
        // List entries beyond their counts and crossing entries beyond crossing_count included.
        EXPECT_EQ(encode_crossword(back), bytes);
        // The grid source has no place in the file; the decoder has to set it itself.
        EXPECT_EQ(back.grid.grid_source, GRID_FROM_CROSSWORD);
    }
}

TEST(CrosswordFile, RefusesEveryTruncationLeavingTheModelAndIgnoresWhatFollowsTheRecords) {
    std::mt19937 rng(5);
    const Crossword c = random_crossword(rng, 9);
    std::vector<uint8_t> bytes = encode_crossword(c);
    // The bound is exclusive, so the complete file is not among the cuts. Below six bytes the
    // magic itself is incomplete; from six on it matches and the missing remainder is what gets
    // refused.
    for (size_t len = 0; len < bytes.size(); ++len) {
        Crossword out = sentinel();
        const CrosswordRead r = decode_crossword(bytes.data(), len, out);
        EXPECT_NE(r, CrosswordRead::OK) << "cut at " << len;
        EXPECT_EQ(r, len < 6 ? CrosswordRead::WRONG_MAGIC : CrosswordRead::DAMAGED) << len;
        expect_untouched(out);
    }
    // Padding a transfer added: one byte, a block of end-of-file marks, more than a whole file.
    for (const std::string& tail :
         {std::string(1, '\0'), std::string(127, '\x1A'), std::string(6000, 'x')}) {
        // The longest tail exceeds any file of nine slots, which is at most 641 + 162 + 6 * 117 =
        // 1505 bytes. The decoder must find the end from the counts and lengths, not from the
        // buffer size.
        std::vector<uint8_t> padded = bytes;
        padded.insert(padded.end(), tail.begin(), tail.end());
        Crossword out = sentinel();
        ASSERT_EQ(decode_crossword(padded.data(), padded.size(), out), CrosswordRead::OK)
            << tail.size();
        EXPECT_EQ(encode_crossword(out), bytes);
    }
    const std::string folder = make_test_folder("crs_padded");
    // The same tolerance checked through the path that reads from disk.
    write_file_text(folder + "/PAD.CRS",
                    std::string(bytes.begin(), bytes.end()) + std::string(3000, '\0'));
    Crossword out = sentinel();
    ASSERT_EQ(read_crossword_file(folder + "/PAD.CRS", out), CrosswordRead::OK);
    EXPECT_EQ(encode_crossword(out), bytes);
}

TEST(CrosswordFile, RefusesCountsBeyondTheLimits) {
    std::mt19937 rng(8);
    const Crossword good = random_crossword(rng, 4);
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*spoil)(Crossword&);
    };
    const Case cases[] = {
        {"63 slots", [](Crossword& c) { c.slot_table.slot_count = 63; }},
        {"negative slot count", [](Crossword& c) { c.slot_table.slot_count = -1; }},
        {"24 rows", [](Crossword& c) { c.grid.row_count = 24; }},
        {"row of 26 cells", [](Crossword& c) { c.grid.row_width[5] = 26; }},
        {"slot of 14", [](Crossword& c) { c.slot_table.length[2] = 14; }},
        {"slot of 2", [](Crossword& c) { c.slot_table.length[0] = 2; }},
        {"direction 2", [](Crossword& c) { c.slot_table.direction[1] = 2; }},
        {"placed count above N", [](Crossword& c) { c.fill_state.placed_count = 5; }},
        {"pending entry out of range",
         [](Crossword& c) {
             // The count is set as well, because the random model may have no pending slots and
             // the entry would then be unchecked noise. With four slots, 4 is the first number out
             // of range.
             c.fill_state.pending_count = 1;
             c.fill_state.pending_list[0] = 4;
         }},
        // The fill keeps every slot in one list at most: a slot twice is filled twice.
        {"placed names a slot twice",
         [](Crossword& c) {
             // Clearing the random lists leaves the repeated slot as the only fault: the count
             // equals the slot count and each entry is in range.
             c.fill_state = FillState{};
             c.fill_state.placed_count = 4;
             const int16_t twice[] = {0, 1, 2, 2}; // and 3 nowhere
             std::copy(twice, twice + 4, c.fill_state.placed_list);
         }},
        {"a slot pending and set aside",
         [](Crossword& c) {
             c.fill_state = FillState{};
             c.fill_state.pending_count = 2;
             c.fill_state.pending_list[0] = 0;
             c.fill_state.pending_list[1] = 3;
             c.fill_state.set_aside_count = 1;
             c.fill_state.set_aside_list[0] = 3;
         }},
        {"a slot placed and pending",
         [](Crossword& c) {
             c.fill_state = FillState{};
             c.fill_state.placed_count = 1;
             c.fill_state.placed_list[0] = 1;
             c.fill_state.pending_count = 4;
             for (int16_t s = 0; s < 4; ++s) c.fill_state.pending_list[s] = s;
         }},
        {"crossing slot out of range",
         [](Crossword& c) {
             // Raising the count to 1 brings entry 0 under the range check; beyond the count, 9
             // would be permitted noise.
             c.slot_table.crossing_count[0] = 1;
             c.slot_table.crossing_slot[0][0] = 9;
         }},
    };
    for (const Case& k : cases) {
        // Each case starts from a fresh copy, so faults do not add up.
        Crossword bad = good;
        k.spoil(bad);
        // Written by hand: the program's own encoder clamps what it cannot represent.
        std::vector<uint8_t> bytes;
        // A slot count outside the arrays cannot serve as the loop bound of reference_encoding.
        // The model is encoded with its real four slots and the count is then patched in at offset
        // 633, after magic, cells, row widths and three grid fields: 63 becomes 3F 00, -1 becomes
        // FF FF.
        if (bad.slot_table.slot_count > MAX_SLOTS || bad.slot_table.slot_count < 0) {
            Crossword shown = bad;
            shown.slot_table.slot_count = 4;
            bytes = reference_encoding(shown);
            const int v = bad.slot_table.slot_count;
            bytes[6 + 575 + 46 + 6] = static_cast<uint8_t>(v & 0xFF);
            bytes[6 + 575 + 46 + 7] = static_cast<uint8_t>((v >> 8) & 0xFF);
        } else {
            bytes = reference_encoding(bad);
        }
        Crossword out = sentinel();
        EXPECT_EQ(decode_crossword(bytes.data(), bytes.size(), out), CrosswordRead::DAMAGED)
            << k.what;
        expect_untouched(out);
    }
}

TEST(CrosswordFile, RandomBytesNeverGiveAModelBeyondTheLimits) {
    std::mt19937 rng(1);
    const std::vector<uint8_t> good = encode_crossword(random_crossword(rng, 12));
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> bytes = good;
        if (round % 2 == 0) {
            // A few bytes changed after the magic.
            const int flips = 1 + static_cast<int>(rng() % 6);
            // Offsets start at 6, so the magic stays intact and decoding gets past it to the
            // counts.
            for (int i = 0; i < flips; ++i)
                bytes[6 + rng() % (bytes.size() - 6)] = static_cast<uint8_t>(rng());
        } else {
            // The size ranges from 6 to 2505 bytes. Resizing keeps the front of the good file, so
            // the magic remains while everything after it is random.
            bytes.resize(6 + rng() % 2500);
            for (size_t i = 6; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(rng());
        }
        Crossword out = sentinel();
        // Either outcome is acceptable for random input: a refusal must leave the sentinel alone,
        // and an accepted model must pass the limit checks below.
        if (decode_crossword(bytes.data(), bytes.size(), out) != CrosswordRead::OK) {
            expect_untouched(out);
            continue;
        }
        const SlotTable& t = out.slot_table;
        ASSERT_LE(t.slot_count, MAX_SLOTS);
        ASSERT_LE(out.grid.row_count, MAX_ROWS);
        // Checks all row widths, including those of rows beyond row_count.
        for (int16_t w : out.grid.row_width) ASSERT_LE(w, MAX_COLUMNS);
        for (int s = 0; s < t.slot_count; ++s) {
            ASSERT_GE(t.length[s], 3);
            ASSERT_LE(t.length[s], 13);
        }
        // Whatever follows the records is left out.
        const std::vector<uint8_t> back = encode_crossword(out);
        // Encoding an accepted model must reproduce the start of the input, so nothing was
        // silently corrected while decoding; the input may only be longer.
        ASSERT_LE(back.size(), bytes.size());
        EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
        EXPECT_TRUE(fill_lists_valid(out.fill_state, t.slot_count));
    }
}

TEST(CrosswordFile, SavingOverAFileReplacesItWhole) {
    const std::string folder = make_test_folder("crs_replace");
    std::mt19937 rng(3);
    // The second model is the smaller one on purpose: 30 slots take at least 1721 bytes, 2 slots
    // at most 833. Writing over the old file without shortening it would leave a tail that the
    // comparison below detects.
    const Crossword a = random_crossword(rng, 30), b = random_crossword(rng, 2);
    const std::string path = folder + "/X.CRS";
    ASSERT_TRUE(write_crossword_file(path, a));
    ASSERT_TRUE(write_crossword_file(path, b));
    EXPECT_EQ(read_file_text(path),
              std::string(reinterpret_cast<const char*>(encode_crossword(b).data()),
                          encode_crossword(b).size()));
    EXPECT_FALSE(std::ifstream(path + ".new").good()) << "the temporary file is gone";
    // A folder that cannot take the new file leaves the old one as it was.
    EXPECT_EQ(write_crossword_file_checked(folder + "/missing/X.CRS", a),
              CrosswordWrite::CREATE_FAILED);
}
