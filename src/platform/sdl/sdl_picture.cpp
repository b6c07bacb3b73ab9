/*
 * Scales a picture of colour indices into the window's surface and keeps a copy of the last one,
 * so that the next call can find which rows differ. show compares and copies, draw_rows colours
 * and scales, and redraw feeds the copy back through show. Drawing and picture_point share box_in
 * and the same centre rule, so that a mouse position gives the pixel seen there.
 */
#include "platform/sdl/sdl_picture.h"

#include <cstring>

namespace {
// The monitor was 4:3: the 640 x 350 picture fills the largest 4:3 box.
SDL_Rect box_in(int w, int h) {
    SDL_Rect r;
    // Cross-multiplied so that no fraction is lost: 1920 x 1080 gives 5760 > 4320, so the height
    // limits and the box is 1440 x 1080 at x = 240.
    if (w * 3 > h * 4) {
        r.h = h;
        r.w = h * 4 / 3;
    } else {
        r.w = w;
        r.h = w * 3 / 4;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// The first window row that shows picture row y: each window row shows the
// picture row under its centre.
int first_row_of(int y, const SDL_Rect& box) {
    // The division rounds up. In a box 480 high, picture rows 1 and 2 start at 1 and 3, so row 1
    // fills two window rows; y = 350 gives 480, the end of the box.
    return box.y + (2 * y * box.h - PICTURE_HEIGHT + 2 * PICTURE_HEIGHT - 1) / (2 * PICTURE_HEIGHT);
}
} // namespace

void SdlPicture::draw_rows(SDL_Surface* s, const SDL_Rect& box, int first, int last) {
    const auto& pal = display_palette();
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i)
        lut[i] = SDL_MapRGB(s->format, pal[size_t(i)].r, pal[size_t(i)].g, pal[size_t(i)].b);
    if (static_cast<int>(x_map_.size()) != box.w) {
        x_map_.resize(static_cast<size_t>(box.w));
        for (int x = 0; x < box.w; ++x)
            x_map_[size_t(x)] = (2 * x + 1) * PICTURE_WIDTH / (2 * box.w);
    }
    row_.resize(static_cast<size_t>(box.w));
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    for (int y = first; y <= last; ++y) {
        const uint8_t* src = shown_ + y * PICTURE_WIDTH;
        for (int x = 0; x < box.w; ++x) row_[size_t(x)] = lut[src[x_map_[size_t(x)]] & 15];
        const int top = first_row_of(y, box), bottom = first_row_of(y + 1, box);
        // In a box lower than 350 some picture rows get top == bottom and are skipped.
        for (int r = top; r < bottom; ++r)
            std::memcpy(pixels + r * s->pitch + box.x * 4, row_.data(), row_.size() * 4);
    }
}

void SdlPicture::show(SDL_Window* window, const uint8_t* px, bool whole) {
    int first = 0, last = PICTURE_HEIGHT - 1;
    if (!whole && have_shown_) {
        // Equal rows are trimmed from the top and the bottom only; unchanged rows between two
        // changed ones are drawn again.
        while (first <= last && !std::memcmp(px + first * PICTURE_WIDTH,
                                             shown_ + first * PICTURE_WIDTH, PICTURE_WIDTH))
            ++first;
        while (last >= first && !std::memcmp(px + last * PICTURE_WIDTH,
                                             shown_ + last * PICTURE_WIDTH, PICTURE_WIDTH))
            --last;
        if (first > last) return;
    }
    std::memcpy(shown_ + first * PICTURE_WIDTH, px + first * PICTURE_WIDTH,
                size_t(last - first + 1) * PICTURE_WIDTH);
    have_shown_ = true;

    SDL_Surface* s = SDL_GetWindowSurface(window);
    // draw_rows writes pixels of 4 bytes, so a surface of another depth is left alone.
    if (!s || s->format->BytesPerPixel != 4) return;
    const SDL_Rect box = box_in(s->w, s->h);
    if (box.w <= 0 || box.h <= 0) return;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    draw_rows(s, box, first, last);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole) {
        SDL_UpdateWindowSurface(window);
    } else {
        const int top = first_row_of(first, box), bottom = first_row_of(last + 1, box);
        SDL_Rect band{box.x, top, box.w, bottom - top};
        SDL_UpdateWindowSurfaceRects(window, &band, 1);
    }
}

bool SdlPicture::picture_point(SDL_Window* window, int wx, int wy, int& px, int& py) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const SDL_Rect box = box_in(w, h);
    if (box.w <= 0 || box.h <= 0 || wx < box.x || wy < box.y || wx >= box.x + box.w ||
        wy >= box.y + box.h)
        return false;
    // As drawn: each window pixel shows the picture pixel under its centre.
    px = (2 * (wx - box.x) + 1) * PICTURE_WIDTH / (2 * box.w);
    py = (2 * (wy - box.y) + 1) * PICTURE_HEIGHT / (2 * box.h);
    return true;
}

void SdlPicture::redraw(SDL_Window* window) {
    if (!have_shown_) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) return;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
        return;
    }
    uint8_t copy[PICTURE_WIDTH * PICTURE_HEIGHT];
    // show copies px into shown_ with memcpy, whose ranges must not overlap, so it gets a separate
    // copy.
    std::memcpy(copy, shown_, sizeof copy);
    show(window, copy, true);
}
