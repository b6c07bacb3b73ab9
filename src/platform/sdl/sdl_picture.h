#pragma once
// The 640 x 350 picture in the window: scaled to the largest 4:3 box, drawn
// straight into the window's surface, and only the rows that changed.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/png_file.h"

class SdlPicture {
  public:
    // Shows px (colour indices). With whole, every row is drawn and the
    // borders are blanked (a new or exposed window); otherwise only the rows
    // that differ from what is on the screen.
    void show(SDL_Window* window, const uint8_t* px, bool whole);
    // Draws again what was last shown (the window was exposed or resized).
    void redraw(SDL_Window* window);
    // The picture pixel a window pixel shows; false outside the picture.
    static bool picture_point(SDL_Window* window, int wx, int wy, int& px, int& py);

  private:
    void draw_rows(SDL_Surface* s, const SDL_Rect& box, int first, int last);

    uint8_t shown_[PICTURE_WIDTH * PICTURE_HEIGHT] = {};
    bool have_shown_ = false;
    std::vector<uint32_t> row_; // one scaled picture row
    std::vector<int> x_map_;    // picture column of each box column
};
