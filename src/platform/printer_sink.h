#pragma once
// Where hardcopies go: a file (appended to), a device, or a command's input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class PrinterSink {
  public:
    explicit PrinterSink(std::string target) : target_(std::move(target)) {}
    ~PrinterSink();
    PrinterSink(const PrinterSink&) = delete;
    PrinterSink& operator=(const PrinterSink&) = delete;

    // False when the target cannot be opened or written.
    bool write(const uint8_t* bytes, size_t n);

  private:
    std::string target_;
    FILE* out_ = nullptr;
    bool piped_ = false;
};
