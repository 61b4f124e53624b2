// The batch's CSV reader: records found in blocks of input, blank lines
// kept or counted, UTF-16 turned into UTF-8 on the way in.
#include "reader.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "csv/find_byte.hpp"

namespace rodtemp::csv {

BlockReader::BlockReader(int fd) : fd_(fd) {
    struct stat status {};
    regularFile_ = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

BlockEnd BlockReader::read(Block& into, Block& from, bool mayWait, std::size_t maxRows) {
    const std::size_t left = from.size - from.consumed;
    if (&into != &from) {
        into.size = 0;
        into.reserve(left);
    }
    if (left > 0) std::memmove(into.data.get(), from.data.get() + from.consumed, left);
    into.size = left;
    into.consumed = 0;
    into.rows.clear();
    into.countedBlankLines = 0;
    into.readError.reset();
    noQuoteBefore_ = 0;
    for (;;) {
        takePlainLines(into, maxRows);
        if (into.rows.size() >= maxRows || into.consumed >= kBlockBytes) return BlockEnd::Full;
        switch (take(into)) {
            case Take::Record:
                continue;
            case Take::BlockFull:
                return BlockEnd::Full;
            case Take::Failed:
                return BlockEnd::Failed;
            case Take::NeedMore:
                break;
        }
        if (ended_) return BlockEnd::InputEnded;  // blank lines at the end are dropped
        const bool mayWaitNow = mayWait && into.rows.empty();
        if (!mayWaitNow && !regularFile_ && !inputReady()) return BlockEnd::InputPaused;
        if (!fill(into)) return BlockEnd::Failed;
    }
}

// The line starting at `begin`, if it is all in the block (the last line of
// the input needs no line end).
std::optional<BlockReader::Line> BlockReader::lineAt(const Block& b, std::size_t begin) const {
    if (begin == b.size) return std::nullopt;
    const char* data = b.data.get();
    const auto* newline = findByte(data + begin, '\n', b.size - begin);
    if (newline == nullptr) {
        if (!ended_) return std::nullopt;
        return Line{begin, b.size, b.size, false};
    }
    const auto at = static_cast<std::size_t>(newline - data);
    const bool crlf = at > begin && data[at - 1] == '\r';
    return Line{begin, crlf ? at - 1 : at, at + 1, crlf};
}

// Whether [begin, end) holds a quote. One search serves the lines up to the
// next quote: most inputs have none.
bool BlockReader::hasQuote(const Block& b, std::size_t begin, std::size_t end) {
    if (end <= noQuoteBefore_) return false;
    const std::size_t from = std::max(begin, noQuoteBefore_);
    const auto* quote = from < b.size ? findByte(b.data.get() + from, '"', b.size - from) : nullptr;
    noQuoteBefore_ = quote ? static_cast<std::size_t>(quote - b.data.get()) : b.size;
    return noQuoteBefore_ < end;
}

BlockReader::Take BlockReader::failed(Block& b, BatchFault fault, long line) {
    b.readError = BatchError{.fault = fault, .line = line};
    return Take::Failed;
}

// The common case in a loop of its own: records of one whole line, with no
// blank line before them and no quote. It stops at anything else, for
// take() to read.
void BlockReader::takePlainLines(Block& b, std::size_t maxRows) {
    if (blankBytes_ != 0 || countedBlankLines_ != 0) return;
    const char* const data = b.data.get();
    std::size_t at = b.consumed;
    const std::size_t rowLimit = std::min(maxRows, kBlockRows);
    while (b.rows.size() < rowLimit && at < kBlockBytes && at < b.size) {
        // A line that may be blank goes the careful way.
        const char first = data[at];
        if (first == ' ' || first == '\t' || first == '\r' || first == '\n' || isSeparator(first)) break;
        const auto* newline = findByte(data + at, '\n', b.size - at);
        if (newline == nullptr) break;
        const auto end = static_cast<std::size_t>(newline - data);
        if (end + 1 - at > kMaxRecordBytes) break;
        const bool crlf = newline[-1] == '\r';  // the line is not empty
        const std::size_t contentEnd = end - crlf;
        if (hasQuote(b, at, contentEnd)) break;
        b.rows.push_back({at, at, contentEnd, ++lineNumber_, crlf, false});
        at = end + 1;
    }
    b.consumed = at;
}

// Takes the next record, after the blank lines before it, when all of it is
// in the block. Blank lines are counted as they are passed; a run of them
// longer than kMaxRecordBytes is not held but counted, and starts a block.
BlockReader::Take BlockReader::take(Block& b) {
    std::size_t at = b.consumed + blankBytes_;
    std::optional<Line> line;
    for (;;) {
        line = lineAt(b, at);
        const long number = lineNumber_ + 1;
        if (!line) {
            if (b.size - at > kMaxRecordBytes) return failed(b, BatchFault::recordTooLong, number);
            if (countingBlankLines_) dropBlankLines(b);
            return Take::NeedMore;
        }
        if (line->next - at > kMaxRecordBytes) return failed(b, BatchFault::recordTooLong, number);
        if (!isBlank(b.text(at, line->contentEnd))) {
            if (!countingBlankLines_) break;
            // The end of a counted run: the record is read once more from
            // where its bytes now lie.
            dropBlankLines(b);
            countingBlankLines_ = false;
            at = b.consumed;
            continue;
        }
        if (!countingBlankLines_ && blankBytes_ + (line->next - at) > kMaxRecordBytes) {
            if (!b.rows.empty()) return Take::BlockFull;
            countingBlankLines_ = true;
        }
        blankBytes_ += line->next - at;
        ++blankLines_;
        ++lineNumber_;
        at = line->next;
    }
    const std::size_t recordBegin = at;
    long lines = 1;
    const bool quoted = hasQuote(b, at, line->contentEnd);
    bool inQuotes = quoted && quotedFieldOpenAfter(b.text(at, line->next), false);
    while (inQuotes) {
        const long number = lineNumber_ + 1;
        line = lineAt(b, line->next);
        if (!line) {
            if (ended_) return failed(b, BatchFault::quotedFieldNeverClosed, number);
            if (b.size - recordBegin <= kMaxRecordBytes) return Take::NeedMore;
        }
        if (!line || line->next - recordBegin > kMaxRecordBytes) {
            return failed(b, BatchFault::recordTooLongQuoteOpen, number);
        }
        ++lines;
        inQuotes = quotedFieldOpenAfter(b.text(line->begin, line->next), true);
    }
    if (countedBlankLines_ != 0) {
        b.countedBlankLines = countedBlankLines_;  // the block's first record
        countedBlankLines_ = 0;
    }
    b.rows.push_back({b.consumed, recordBegin, line->contentEnd, lineNumber_ + 1, line->crlf, quoted});
    lineNumber_ += lines;
    blankBytes_ = 0;
    blankLines_ = 0;
    b.consumed = line->next;
    return Take::Record;
}

// Drops the blank lines passed at the front of the unread bytes, counting
// them: the bytes after them move up.
void BlockReader::dropBlankLines(Block& b) {
    char* const front = b.data.get() + b.consumed;
    std::memmove(front, front + blankBytes_, b.size - b.consumed - blankBytes_);
    b.size -= blankBytes_;
    countedBlankLines_ += blankLines_;
    blankBytes_ = 0;
    blankLines_ = 0;
    noQuoteBefore_ = b.consumed;
}

// Whether a quoted field is still open at the end of `line`. Only a quote
// that starts a field opens one; a stray quote elsewhere is left for the
// field splitter to report.
bool BlockReader::quotedFieldOpenAfter(std::string_view line, bool inQuotes) const {
    if (std::memchr(line.data(), '"', line.size()) == nullptr) return inQuotes;
    bool fieldStart = !inQuotes;
    bool quoteJustClosed = false;
    for (const char c : line) {
        if (inQuotes) {
            inQuotes = c != '"';
            quoteJustClosed = !inQuotes;
        } else {
            // A quote right after a closing one is a doubled quote.
            inQuotes = c == '"' && (fieldStart || quoteJustClosed);
            quoteJustClosed = false;
        }
        fieldStart = isSeparator(c) && !inQuotes;
    }
    return inQuotes;
}

// Whether a read would not wait: data has come, or a hang-up or an error,
// which reading will tell.
bool BlockReader::inputReady() const {
    pollfd watch{fd_, POLLIN, 0};
    return ::poll(&watch, 1, 0) != 0;
}

// Appends one read's worth of input to the block, as UTF-8.
bool BlockReader::fill(Block& b) {
    b.reserve(b.size + kReadBytes);
    const std::size_t room = std::min(kReadBytes, b.capacity - b.size);
    if (decoder_) {
        // As many bytes as decode into the room at most.
        const long n = readSome(raw_.get(), room > 6 ? (room - 6) / 3 * 2 : 0, b.readError);
        return n >= 0 && decode(b, raw_.get(), static_cast<std::size_t>(n));
    }
    const long n = readSome(b.data.get() + b.size, room, b.readError);
    if (n < 0) return false;
    b.size += static_cast<std::size_t>(n);
    ended_ = n == 0;
    return encodingKnown_ || findEncoding(b);
}

// Decides the encoding from the first bytes, all in the block: UTF-16 when
// they are its byte-order mark, else UTF-8. A first byte that may start the
// mark waits for the second.
bool BlockReader::findEncoding(Block& b) {
    const auto* start = reinterpret_cast<const unsigned char*>(b.data.get());
    const bool mayStartMark = b.size == 0 || start[0] == 0xFF || start[0] == 0xFE;
    if (b.size < 2 && mayStartMark && !ended_) return true;
    encodingKnown_ = true;
    if (b.size < 2) return true;
    if (start[0] == 0xFF && start[1] == 0xFE) order_ = ByteOrder::Little;
    if (start[0] == 0xFE && start[1] == 0xFF) order_ = ByteOrder::Big;
    if (!order_) return true;
    // What was read goes through the decoder, the mark too: it comes out as
    // UTF-8's, and goes back as it came.
    decoder_.emplace(*order_);
    const std::size_t n = b.size;
    raw_ = std::make_unique_for_overwrite<char[]>(std::max(n, kReadBytes));
    std::memcpy(raw_.get(), b.data.get(), n);
    b.size = 0;
    b.reserve(Utf16Decoder::maxOutput(n));
    return decode(b, raw_.get(), n);
}

// Appends the UTF-8 of `n` bytes of UTF-16 to the block; none means the end
// of the input.
bool BlockReader::decode(Block& b, const char* bytes, std::size_t n) {
    char* end = decoder_->decode(bytes, n, b.data.get() + b.size);
    ended_ = n == 0;
    if (ended_ && !decoder_->finish(end)) {
        b.readError = BatchError{.fault = BatchFault::oddUtf16Bytes};
        return false;
    }
    b.size = static_cast<std::size_t>(end - b.data.get());
    return true;
}

// Reads up to n bytes; how many, 0 at the end of the input, or −1 with
// `error` set.
long BlockReader::readSome(char* into, std::size_t n, std::optional<BatchError>& error) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, n);
        if (got >= 0) return got;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Input inherited in non-blocking mode: wait for it as a blocking read would.
            pollfd watch{fd_, POLLIN, 0};
            ::poll(&watch, 1, -1);
        } else if (errno != EINTR) {
            error = BatchError{.fault = BatchFault::cannotRead, .detail = std::strerror(errno)};
            return -1;
        }
    }
}

}  // namespace rodtemp::csv
