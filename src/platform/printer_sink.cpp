#include "platform/printer_sink.h"

PrinterSink::~PrinterSink() {
    if (!out_) return;
    if (piped_)
        pclose(out_);
    else
        std::fclose(out_);
}

bool PrinterSink::write(const uint8_t* bytes, size_t n) {
    if (!out_) {
        if (!target_.empty() && target_[0] == '|') {
            // The user named the command on the command line; running it is the point.
            out_ = popen(target_.c_str() + 1, "w");
            piped_ = true;
        } else {
            out_ = std::fopen(target_.c_str(), "ab");
        }
        if (!out_) return false;
    }
    bool ok = std::fwrite(bytes, 1, n, out_) == n;
    return std::fflush(out_) == 0 && ok;
}
