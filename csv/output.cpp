// The batch's output (batch_output.hpp).
#include "output.hpp"

#include <algorithm>
#include <cerrno>

#include "text/printable.hpp"

namespace rodtemp::csv {

bool BatchWriter::writeBlankLines(long count, bool crlf, std::optional<BatchError>& error) {
    constexpr std::size_t kLines = 2048;
    static const std::string lf(kLines, '\n');
    static const std::string crlfs = [] {
        std::string text;
        for (std::size_t i = 0; i < kLines; ++i) text += "\r\n";
        return text;
    }();
    const std::string_view lines = crlf ? crlfs : lf;
    const std::size_t lineBytes = crlf ? 2 : 1;
    for (auto left = static_cast<std::size_t>(count); left > 0;) {
        const std::size_t n = std::min(left, kLines);
        if (!write(lines.substr(0, n * lineBytes), error)) return false;
        left -= n;
    }
    return true;
}

bool BatchWriter::write(std::string_view text, std::optional<BatchError>& error) {
    // A piece with no output (no rows, or a bad first row) has never had
    // a buffer: its text starts at a null pointer, which fwrite may not
    // be given even for no bytes.
    if (text.empty()) return true;
    if (order_) return writeUtf16(text, *order_, error);
    if (std::fwrite(text.data(), 1, text.size(), out_) == text.size()) return true;
    error = BatchError{.fault = BatchFault::writeFailed, .detail = text::writeFailure(errno)};
    return false;
}

// Writes UTF-8 text as UTF-16, in parts of at most kUtf16Part bytes cut
// between characters.
bool BatchWriter::writeUtf16(std::string_view text, ByteOrder order, std::optional<BatchError>& error) {
    constexpr std::size_t kUtf16Part = std::size_t{64} << 10;
    while (!text.empty()) {
        std::size_t cut = std::min(text.size(), kUtf16Part);
        while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        if (cut == 0) cut = std::min(text.size(), kUtf16Part);
        encoded_.clear();
        appendUtf16(text.substr(0, cut), order, encoded_);
        if (std::fwrite(encoded_.data(), 1, encoded_.size(), out_) != encoded_.size()) {
            error = BatchError{.fault = BatchFault::writeFailed, .detail = text::writeFailure(errno)};
            return false;
        }
        text.remove_prefix(cut);
    }
    return true;
}

bool BatchWriter::flush(std::optional<BatchError>& error) {
    errno = 0;
    if (std::fflush(out_) == 0 && !std::ferror(out_)) return true;
    error = BatchError{.fault = BatchFault::writeFailed, .detail = text::writeFailure(errno)};
    return false;
}

}  // namespace rodtemp::csv
