#pragma once
// Where hardcopies go. The target is a path (the bytes appended: a file or a
// device), '|COMMAND' (the bytes piped to a command, one run per hardcopy),
// or a path ending in .pdf or .png (the pages drawn by our ESC/P interpreter:
// one PDF of every page of the run, or NAME-1.png, NAME-2.png, ...).
// No write waits without limit: a target that takes nothing for a while fails.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/escp_pages.h"

class PrinterSink {
  public:
    explicit PrinterSink(std::string target);
    ~PrinterSink();
    PrinterSink(const PrinterSink&) = delete;
    PrinterSink& operator=(const PrinterSink&) = delete;

    // Part of the current hardcopy. False when the target cannot be opened or
    // written; the rest of that hardcopy is then dropped.
    bool write(const uint8_t* bytes, size_t n);
    bool job_ok() const { return ok_; }
    // The hardcopy is complete: a file is closed, a command's input closed and
    // its exit status checked, pages written. False when any of it failed.
    bool end_job();

    int pages_written() const { return pages_written_; }
    size_t bytes_skipped() const { return interpreter_.skipped(); }

  private:
    enum class Kind : uint8_t { PATH, COMMAND, PDF, PNG };
    bool open_target();
    bool write_pages();

    std::string target_;
    Kind kind_ = Kind::PATH;
    int fd_ = -1;
    pid_t child_ = -1;
    bool ok_ = true;
    EscpInterpreter interpreter_;
    std::vector<PrintedPage> pdf_pages_; // every page of the run: the PDF is rewritten whole
    int pages_written_ = 0;
};
