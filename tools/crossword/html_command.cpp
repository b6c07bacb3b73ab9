#include <fontconfig/fontconfig.h>
#include <hb-subset.h>

#include <fstream>
#include <iterator>

#include "commands.h"
#include "crossword/publication_html.h"
#include "publish_options.h"

namespace {

const char* const HELP =
    "usage: veldorankis-crossword html NAME.CRS [options]\n"
    "Writes a web page to solve the crossword on (NAME.html by default): one file\n"
    "with everything inline, which works from a disk or any web server.\n" CLUE_EXPORT_OPTIONS_HELP;

// The file of the sans-serif font the PDF uses, empty when there is none.
std::string font_file() {
    std::string out;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("PT Sans"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            out = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return out;
}

// The font cut down to the characters of the page, so that it adds a few
// kilobytes, not half a megabyte. Empty when it cannot be had.
std::string page_font(const std::string& page) {
    const std::string file = font_file();
    if (file.empty()) return "";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return "";
    hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    std::string out;
    if (input) {
        // Screens need no hinting; without it the font is a third the size.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
        hb_set_t* chars = hb_subset_input_unicode_set(input);
        // The letters the solver may type, in both cases, and what the page says.
        for (hb_codepoint_t c = 0x20; c < 0x7F; ++c) hb_set_add(chars, c);
        for (hb_codepoint_t c = 0x401; c <= 0x451; ++c) hb_set_add(chars, c);
        hb_set_add(chars, 0xA0);
        hb_set_add(chars, 0xB7);
        const char* s = page.c_str();
        for (const char* end = s + page.size(); s < end;) {
            const unsigned char b = static_cast<unsigned char>(*s);
            hb_codepoint_t c;
            int n;
            if (b < 0x80)
                c = b, n = 1;
            else if ((b & 0xE0) == 0xC0)
                c = b & 0x1F, n = 2;
            else if ((b & 0xF0) == 0xE0)
                c = b & 0x0F, n = 3;
            else
                c = b & 0x07, n = 4;
            for (int k = 1; k < n && s + k < end; ++k) c = (c << 6) | (s[k] & 0x3F);
            hb_set_add(chars, c);
            s += n;
        }
        if (hb_face_t* cut = hb_subset_or_fail(face, input)) {
            hb_blob_t* result = hb_face_reference_blob(cut);
            unsigned length = 0;
            const char* data = hb_blob_get_data(result, &length);
            out.assign(data, length);
            hb_blob_destroy(result);
            hb_face_destroy(cut);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

} // namespace

int html_command(int argc, char** argv) {
    return run_publish_command(argc, argv, {"html", ".html", false, HELP},
                               [](const Publication& p, const PublishOptions&, std::string& out) {
                                   out = html_page(p, page_font(html_page(p, "")));
                                   return true;
                               });
}
