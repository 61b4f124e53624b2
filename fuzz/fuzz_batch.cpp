// The batch CSV reader on any bytes: never crashes, never hangs, and either
// accepts the input or rejects it with a message. The first byte chooses how
// numbers are read: in the C locale, or in one of a few cultures as --locale
// gives them (a decimal point, a decimal comma, groups with no-break spaces).

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "csv/batch.hpp"
#include "text/culture.hpp"

namespace {
const rodtemp::text::NumberCulture kCultures[] = {
    rodtemp::text::cultureForLocale("C"), rodtemp::text::cultureForLocale("ru_RU"),
    rodtemp::text::cultureForLocale("de_DE"), rodtemp::text::cultureForLocale("fr_FR")};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* sink = std::fopen("/dev/null", "wb");
    // The reader takes a descriptor; a memory file holds the input.
    static const int input = memfd_create("fuzz_batch", 0);
    if (size == 0 || input < 0) return 0;
    const std::size_t choice = data[0] % (std::size(kCultures) + 1);
    if (::ftruncate(input, 0) != 0 || ::pwrite(input, data + 1, size - 1, 0) != static_cast<ssize_t>(size - 1) ||
        ::lseek(input, 0, SEEK_SET) != 0) {
        std::abort();
    }
    rodtemp::csv::BatchOptions options;
    options.threads = 1 + size % 2;
    options.linearPower = size % 3 == 0;
    options.culture = choice == 0 ? nullptr : &kCultures[choice - 1];
    rodtemp::csv::BatchReport report;
    const auto status = rodtemp::csv::runBatch(input, sink, options, report);
    if ((status == rodtemp::csv::BatchStatus::Complete) == report.failure.has_value()) std::abort();
    return 0;
}
