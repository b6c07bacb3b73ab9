#include "devices/music.h"

#include <mutex>

#include "devices/speaker.h"
#include "devices/timer.h"

namespace {

constexpr uint32_t PLAYER_TICK_DIVISOR = 0x4000; // 72.8 ticks a second
constexpr uint32_t TONE_NUMERATOR = 0x120000;
constexpr uint32_t DURATION_DIVISOR = 200;
constexpr uint8_t CHAIN_EVERY = 4; // ticks per tick of the 18.2 Hz chain

enum Articulation : uint8_t { NORMAL = 1, LEGATO = 2, STACCATO = 3 };

// One semitone a word, from the B below C to the C above B; octave index k
// shifts right by 8 - k. Entries 0, 11 and 13 are flat of equal temperament
// and stay so: the tunes are written for these pitches.
constexpr uint16_t NOTE_TABLE[14] = {15752, 16744, 17736, 18792, 19912, 21096, 22352,
                                     23680, 25088, 26576, 28160, 29712, 31616, 32566};
// A to G. E is entry 4, so a plain E sounds D sharp; tunes write E+ for E.
constexpr uint8_t LETTER_INDEX[7] = {10, 12, 1, 3, 4, 6, 8};

struct PlayerState {
    uint8_t playing = 0;
    char* position = nullptr;
    char* start = nullptr;
    int16_t repeats_left = 1;
    int16_t ticks_left = 0;
    uint16_t pending_gap = 0;
    uint8_t octave = 4;
    uint8_t articulation = NORMAL;
    uint16_t default_length = 64;
    uint16_t tempo_factor = 136;
    uint8_t chain_count = CHAIN_EVERY;
};

// The tick runs on the window's timer thread; the lock is what disabling
// interrupts was. Nothing holds it for longer than a short string scan.
std::mutex player_lock;
PlayerState player;

void compact_tune(char* s) {
    size_t r = 0, w = 0;
    for (;;) {
        uint8_t b = static_cast<uint8_t>(s[r++]) & 0x7F;
        if (b == 0) break;
        if (b == '{') {
            // A comment; without its closing brace it runs to the end.
            uint8_t c;
            while ((c = static_cast<uint8_t>(s[r]) & 0x7F) != 0) {
                ++r;
                if (c == '}') break;
            }
            continue;
        }
        if (b >= 0x61) b &= static_cast<uint8_t>(~0x20);
        if (b <= 0x20 || b == ',' || b == ';') continue;
        if (b == '#') b = '+';
        s[w++] = static_cast<char>(b);
    }
    s[w] = 0;
}

// Digits at the position, in 8-bit arithmetic: L257 is L1.
uint8_t read_number() {
    uint8_t value = 0;
    while (*player.position >= '0' && *player.position <= '9') {
        value = static_cast<uint8_t>(value * 10 + (*player.position - '0'));
        ++player.position;
    }
    return value;
}

int16_t ticks_for(uint32_t units) {
    uint32_t t = player.tempo_factor * units / DURATION_DIVISOR + 1;
    return static_cast<int16_t>(t > 32767 ? 32767 : t);
}

void stop_player() {
    player.playing = 0;
    speaker_off();
    restore_timer_interrupt();
}

void end_of_string() {
    if (--player.repeats_left > 0)
        player.position = player.start; // the next tick starts the string again
    else
        stop_player();
}

// A note or a rest at the position: its length, dots and articulation.
void start_event() {
    uint32_t len = player.default_length;
    uint8_t n = read_number();
    if (n >= 1 && n <= 64) len = 256u / n;
    while (*player.position == '.') {
        len += len / 2;
        if (len > 0xFFFF) len = 0xFFFF; // many dots: held at the longest length
        ++player.position;
    }
    uint32_t sounding = len;
    if (player.articulation == NORMAL) sounding = 7 * len / 8;
    if (player.articulation == STACCATO) sounding = 3 * len / 4;
    player.pending_gap = static_cast<uint16_t>(len - sounding);
    player.ticks_left = ticks_for(sounding);
}

void next_event() {
    for (;;) {
        char b = *player.position;
        if (b == 0) {
            end_of_string();
            return;
        }
        ++player.position;
        switch (b) {
        case 'O': {
            uint8_t n = read_number();
            if (n >= 1 && n <= 7) player.octave = static_cast<uint8_t>(n - 1);
            break;
        }
        case 'L': {
            uint8_t n = read_number();
            if (n >= 1 && n <= 64) player.default_length = static_cast<uint16_t>(256 / n);
            break;
        }
        case 'T': {
            uint8_t n = read_number();
            if (n >= 32) player.tempo_factor = static_cast<uint16_t>(256 - n);
            break;
        }
        case 'M': {
            char m = *player.position;
            if (m == 0) break; // the end of the string, read next time round
            ++player.position;
            if (m == 'N') player.articulation = NORMAL;
            if (m == 'L') player.articulation = LEGATO;
            if (m == 'S') player.articulation = STACCATO;
            break;
        }
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': {
            int index = LETTER_INDEX[b - 'A'];
            if (*player.position == '+') {
                ++index;
                ++player.position;
            }
            if (*player.position == '-') {
                --index;
                ++player.position;
            }
            if (index < 0) index = 0;
            if (index > 13) index = 13;
            uint32_t f = NOTE_TABLE[index] >> (8 - player.octave);
            speaker_divisor(TONE_NUMERATOR / f);
            start_event();
            return;
        }
        case 'P':
        case 'R': start_event(); return;
        default: break; // anything else is no command
        }
    }
}

// Returns whether this tick is passed on to the 18.2 Hz chain.
bool player_tick() {
    std::lock_guard<std::mutex> hold(player_lock);
    if (!player.playing) return false; // a tick that was under way at the stop
    if (--player.ticks_left <= 0) {
        speaker_off();
        if (player.pending_gap != 0) {
            player.ticks_left = ticks_for(player.pending_gap);
            player.pending_gap = 0;
        } else {
            next_event();
        }
    }
    if (--player.chain_count == 0) {
        player.chain_count = CHAIN_EVERY;
        return true;
    }
    return false;
}

void music_tick() {
    // The chain runs outside the lock: its hooks have nothing to do with tunes.
    if (player_tick()) system_tick();
}

} // namespace

void play_tune(char* tune) {
    if (!tune) return;
    std::lock_guard<std::mutex> hold(player_lock);
    speaker_off();
    compact_tune(tune);
    player.start = player.position = tune;
    if (player.playing) return;
    player.playing = 1;
    if (player.repeats_left <= 0) player.repeats_left = 1;
    player.ticks_left = 0;
    player.pending_gap = 0;
    player.octave = 4;
    player.articulation = NORMAL;
    player.default_length = 64;
    player.tempo_factor = 136;
    player.chain_count = CHAIN_EVERY;
    set_timer_interrupt(music_tick, PLAYER_TICK_DIVISOR);
}

void stop_tune() {
    std::lock_guard<std::mutex> hold(player_lock);
    if (!player.playing) return;
    player.repeats_left = 1;
    end_of_string();
}

void set_tune_repeats(int16_t repeats) {
    std::lock_guard<std::mutex> hold(player_lock);
    player.repeats_left = repeats > 0 ? repeats : 1;
}

bool tune_playing() {
    std::lock_guard<std::mutex> hold(player_lock);
    return player.playing != 0;
}
