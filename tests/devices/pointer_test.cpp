/*
 * Checks that held keypad keys and a scripted mouse turn into pointer motion and button bits. Some
 * tests let a scripted machine press keys and run the clock; others call keypad_filter and
 * keypad_motion_tick directly, to control each scan code and tick. Motion adds up until
 * read_pointer_motion takes it and leaves zero, so a measurement can begin with a read that
 * discards old motion.
 */
#include <gtest/gtest.h>

#include "devices/pointer.h"
#include "devices/timer.h"
#include "platform/machine.h"
#include "shell/keys.h"
#include "support/test_machine.h"

namespace {

struct Motion {
    int16_t dx, dy;
};

// The second is measured only after two polls have handed the presses to the filter and one read
// has emptied the total. At about 18.2 ticks a second, one held arrow gives 18, give or take a
// tick.
Motion held_for_a_second(const std::string& keys) {
    install_test_machine(keys + " wait 100000");
    start_timer_chain();
    open_pointing_devices(0);
    int16_t dx, dy;
    poll_key();
    poll_key(); // takes the presses
    read_pointer_motion(&dx, &dy);
    machine().wait_ms(1000);
    read_pointer_motion(&dx, &dy);
    close_pointing_devices();
    return {dx, dy};
}

TEST(Keypad, HeldArrowsMoveAtTheTickRate) {
    Motion right = held_for_a_second("Right:5000");
    EXPECT_NEAR(right.dx, 18, 1);
    EXPECT_EQ(right.dy, 0);
}

TEST(Keypad, MotionTableAndFastKey) {
    struct Case {
        uint8_t scans[2];
        int dx, dy; // per tick
    };
    const Case cases[] = {
        {{0x4D, 0}, 1, 0},    {{0x4B, 0x4D}, 0, 0},   {{0x4F, 0}, -1, 1}, {{0x50, 0}, 0, 1},
        {{0x51, 0}, 1, 1},    {{0x47, 0}, -1, -1},    {{0x48, 0}, 0, -1}, {{0x49, 0}, 1, -1},
        {{0x4D, 0x4C}, 4, 0}, {{0x47, 0x4C}, -4, -4}, {{0x52, 0}, 0, 0},
    };
    install_test_machine("wait 100000");
    for (const Case& c : cases) {
        int16_t dx, dy;
        read_pointer_motion(&dx, &dy);
        for (uint8_t s : c.scans)
            if (s) keypad_filter(s, false);
        keypad_motion_tick();
        read_pointer_motion(&dx, &dy);
        EXPECT_EQ(dx, c.dx) << int(c.scans[0]);
        EXPECT_EQ(dy, c.dy) << int(c.scans[0]);
        // A release is the press code with bit 7 set, so 0x4D becomes 0xCD. Without it the key
        // would still count as held in the next case.
        for (uint8_t s : c.scans)
            if (s) keypad_filter(static_cast<uint8_t>(s | 0x80), true);
        read_pointer_motion(&dx, &dy);
        EXPECT_EQ(dx, 0);
        EXPECT_EQ(dy, 0);
    }
}

TEST(Keypad, KeysBecomeHeldBitsNotKeyCodes) {
    install_test_machine("Up:200 wait 100000");
    start_timer_chain();
    open_pointing_devices(0);
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(poll_key(), 0); // the press was taken by the filter
    EXPECT_EQ(read_pointer_buttons() & (1u << 14), 1u << 14);
    machine().wait_ms(250);
    EXPECT_EQ(read_pointer_buttons(), 0);
    close_pointing_devices();
}

TEST(Keypad, InsDelPlusAreTheButtons) {
    install_test_machine("wait 100000");
    open_pointing_devices(0);
    keypad_filter(0x52, false);
    keypad_filter(0x53, false);
    keypad_filter(0x4E, false);
    EXPECT_EQ(read_pointer_buttons(), 7);
    keypad_filter(0xD2, true);
    // 0xD2 releases 0x52, which takes away bit 0 alone: 7 becomes 6.
    EXPECT_EQ(read_pointer_buttons(), 6);
    close_pointing_devices();
}

TEST(Mouse, ButtonsAndMotionFromTheMachine) {
    install_test_machine("button L down mouse 5 -7 wait 1000");
    open_pointing_devices(0);
    EXPECT_EQ(read_pointer_buttons(), 1);
    int16_t dx, dy;
    read_pointer_motion(&dx, &dy);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, -7);
    read_pointer_motion(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    close_pointing_devices();
}

} // namespace
