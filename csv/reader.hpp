#pragma once
// CSV records read from a descriptor in blocks, for the batch: where each
// record lies in its block, what line it starts on, and how it ends.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/batch_error.hpp"
#include "csv/utf16.hpp"

namespace rodtemp::csv {

// A block is what the threads share out in one round: big enough that a
// round's start and end cost little. Two blocks (one read while the other
// is solved) and their output are most of the memory a run holds.
inline constexpr std::size_t kBlockRows = 16384;
inline constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// The longest record the reader holds, and the longest run of blank lines it
// holds as it came (a longer run is counted instead): its memory stays
// bounded whatever the input, an unclosed quote included.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
inline constexpr std::size_t kReadBytes = std::size_t{256} << 10;
// The most a block holds: its records (they start below kBlockBytes, each
// at most kMaxRecordBytes after the blank lines before it), the start of the
// next record and the blank lines before that, and one read.
inline constexpr std::size_t kBlockCapacity = kBlockBytes + 4 * kMaxRecordBytes + kReadBytes;

// Where one record lies in its block.
struct Record {
    std::size_t begin;        // the blank lines before it, if any
    std::size_t recordBegin;  // the record itself
    std::size_t end;          // its last line end excluded
    long line;                // where it starts in the input
    bool crlf;
    bool quoted;  // a quote in it: its fields are split the careful way
};

enum class BlockEnd { Full, InputPaused, InputEnded, Failed };

// Bytes read from the input, as UTF-8, and the records found in them.
// Records refer to the bytes where they lie; what follows the last of them
// (blank lines, the start of a record) is carried to the front of the next
// block.
struct Block {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t size = 0;      // bytes read
    std::size_t consumed = 0;  // the bytes of the records, blank lines before them included
    std::vector<Record> rows;
    // Blank lines before the first record that were too many to hold as
    // they came: they were counted, and go out as empty lines ending as
    // that record does.
    long countedBlankLines = 0;
    BlockEnd end = BlockEnd::Full;
    std::optional<BatchError> readError;

    std::string_view text(std::size_t begin, std::size_t end) const { return {data.get() + begin, end - begin}; }

    // Room for n bytes in all: a short input never takes the whole capacity.
    void reserve(std::size_t n) {
        if (n <= capacity) return;
        const std::size_t grown = std::min(std::max(n, 2 * capacity), kBlockCapacity);
        auto bigger = std::make_unique_for_overwrite<char[]>(grown);
        if (size > 0) std::memcpy(bigger.get(), data.get(), size);
        data = std::move(bigger);
        capacity = grown;
    }
};

// Reads CSV records from a descriptor with read(2), in large reads, so that
// it knows when no more input has arrived yet: one line a record, or several
// while a quoted field is open. Blank lines (empty fields only) hold no record; they are kept as
// they came, in front of the record that follows them, and dropped at the end
// of the input. Input that starts with a UTF-16 byte-order mark is read as
// UTF-16 and turned into UTF-8 on the way in.
class BlockReader {
public:
    explicit BlockReader(int fd);

    // Whether reading never waits for a writer.
    bool readsAFile() const { return regularFile_; }

    // The byte order of UTF-16 input; none for UTF-8 (known once a record
    // has been read).
    std::optional<ByteOrder> utf16() const { return order_; }

    // Until it is set, a comma, a semicolon and a tab all separate fields.
    void setSeparator(char separator) { separator_ = separator; }

    // Numbers the records still unread as if `lines` more lines came before
    // them: the lines of another part of the same file.
    void skipLines(long lines) { lineNumber_ += lines; }

    // Moves what `from` left unread to the front of `into` (they may be the
    // same block), then reads records into `into` until it holds `maxRows`
    // or kBlockBytes of them, the input ends, or a line has not come in yet:
    // then it waits for one only if `mayWait` and no record is in hand.
    BlockEnd read(Block& into, Block& from, bool mayWait, std::size_t maxRows);

private:
    enum class Take { Record, NeedMore, BlockFull, Failed };

    // A line of the block: [begin, contentEnd) and its line end up to next.
    struct Line {
        std::size_t begin, contentEnd, next;
        bool crlf;
    };

    std::optional<Line> lineAt(const Block& b, std::size_t begin) const;
    bool hasQuote(const Block& b, std::size_t begin, std::size_t end);
    Take failed(Block& b, BatchFault fault, long line);
    void takePlainLines(Block& b, std::size_t maxRows);
    Take take(Block& b);
    void dropBlankLines(Block& b);
    bool isSeparator(char c) const { return separator_ != 0 ? c == separator_ : c == ',' || c == ';' || c == '\t'; }
    // Nothing but spaces, tabs and separators: a line that holds no record,
    // such as the ",," a spreadsheet writes for an empty row.
    bool isBlank(std::string_view line) const {
        return std::all_of(line.begin(), line.end(), [&](char c) { return c == ' ' || c == '\t' || isSeparator(c); });
    }
    bool quotedFieldOpenAfter(std::string_view line, bool inQuotes) const;
    bool inputReady() const;
    bool fill(Block& b);
    bool findEncoding(Block& b);
    bool decode(Block& b, const char* bytes, std::size_t n);
    long readSome(char* into, std::size_t n, std::optional<BatchError>& error);

    int fd_;
    bool regularFile_ = false;
    bool ended_ = false;
    char separator_ = 0;
    long lineNumber_ = 0;         // lines before the block's unread bytes, blank lines passed included
    std::size_t blankBytes_ = 0;  // blank lines passed at the front of the unread bytes
    long blankLines_ = 0;         // how many lines those are
    // A run of blank lines too long to hold: its lines are counted, their
    // bytes dropped.
    bool countingBlankLines_ = false;
    long countedBlankLines_ = 0;
    std::size_t noQuoteBefore_ = 0;  // no quote lies between the line being read and this
    // Known from the first bytes; UTF-16 goes through a decoder, from reads
    // into a buffer of its own.
    bool encodingKnown_ = false;
    std::optional<ByteOrder> order_;
    std::optional<Utf16Decoder> decoder_;
    std::unique_ptr<char[]> raw_;
};

}  // namespace rodtemp::csv
