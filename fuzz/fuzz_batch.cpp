// The batch CSV reader on any bytes: never crashes, never hangs, and either
// accepts the input or rejects it with a message.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/batch.hpp"
#include "cli/commands.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* sink = std::fopen("/dev/null", "wb");
    static char empty = 0;
    std::FILE* in = size == 0 ? fmemopen(&empty, 1, "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr) return 0;
    if (size == 0) std::fgetc(in);  // an empty stream
    rodtemp::cli::BatchOptions options;
    options.threads = 1 + size % 2;
    options.linearPower = size % 3 == 0;
    std::string error;
    const int code = rodtemp::cli::runBatch(in, sink, options, error);
    std::fclose(in);
    if ((code == rodtemp::cli::kExitOk) != error.empty()) std::abort();
    return 0;
}
