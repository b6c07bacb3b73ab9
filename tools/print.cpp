// veldorankis-print: turns a raw printer file (the ESC/P bit images the
// program sends to a dot-matrix printer) into PDF pages or PNG pictures.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/printer_sink.h"

namespace {

// Ignores ASCII case in s only, so tail must be given in lower case. A name that is nothing but
// the suffix is refused: ".pdf" is 4 long, not above n = 4, while "A.PDF" passes.
bool has_suffix(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: veldorankis-print IN.PRN OUT.pdf|OUT.png\n"
                         "  OUT.pdf: one page per hardcopy, at the printer's dot size\n"
                         "  OUT.png: OUT-1.png, OUT-2.png, ... one picture per hardcopy\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string in = argv[1], out = argv[2];
    // Checked before the input is opened, so a wrong output name costs no reading.
    if (!has_suffix(out, ".pdf") && !has_suffix(out, ".png")) return usage();
    FILE* f = std::fopen(in.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "veldorankis-print: cannot read %s\n", in.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose ends the stream.
    const bool read_failed = std::ferror(f) != 0;
    std::fclose(f);
    if (read_failed) {
        std::fprintf(stderr, "veldorankis-print: cannot read %s\n", in.c_str());
        return 1;
    }
    PrinterSink sink(out);
    // Cleared so that a failure which sets no errno is reported without a reason left over from an
    // earlier call.
    errno = 0;
    const bool ok = sink.write(bytes.data(), bytes.size()) && sink.end_job();
    if (!ok) {
        // The old file, if any, is left as it was.
        std::fprintf(stderr, "veldorankis-print: cannot write %s%s%s\n", out.c_str(),
                     errno ? ": " : "", errno ? std::strerror(errno) : "");
        return 1;
    }
    // Input that yields no page is a failure for the caller's script too, hence status 1 although
    // nothing went wrong in writing.
    if (sink.pages_written() == 0) {
        std::fprintf(stderr, "veldorankis-print: %s holds no printed page\n", in.c_str());
        return 1;
    }
    std::printf("%d page%s", sink.pages_written(), sink.pages_written() == 1 ? "" : "s");
    if (sink.bytes_skipped() > 0)
        std::printf(", %zu bytes or commands passed over", sink.bytes_skipped());
    std::printf("\n");
    return 0;
}
