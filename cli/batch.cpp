#include "batch.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/message.hpp"
#include "numeric/center_temperature.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::cli {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A block is what the threads share out in one round: big enough that a
// round's start and end cost little. Two blocks (one read while the other
// is solved) and their output are most of the memory a run holds.
constexpr std::size_t kBlockRows = 16384;
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// The longest record, and the longest run of blank lines, the reader holds:
// its memory stays bounded whatever the input, an unclosed quote included.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
constexpr std::size_t kReadBytes = std::size_t{256} << 10;
// The most a block holds: its records (they start below kBlockBytes, each
// at most kMaxRecordBytes after the blank lines before it), the start of the
// next record and the blank lines before that, and one read.
constexpr std::size_t kBlockCapacity = kBlockBytes + 4 * kMaxRecordBytes + kReadBytes;
constexpr std::array<std::string_view, 3> kColumns{"q", "R", "Ts"};
constexpr std::array<char, 3> kSeparators{',', ';', '\t'};

std::string onLine(long line) { return "line " + std::to_string(line); }

// Nothing but spaces and tabs: a line that holds no record.
bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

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

// Bytes read from the input, and the records found in them. Records refer
// to the bytes where they lie; what follows the last of them (blank lines,
// the start of a record) is carried to the front of the next block.
struct Block {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t size = 0;      // bytes read
    std::size_t consumed = 0;  // the bytes of the records, blank lines before them included
    std::vector<Record> rows;
    BlockEnd end = BlockEnd::Full;
    std::string readError;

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
// while a quoted field is open. Blank lines hold no record; they are kept as
// they came, in front of the record that follows them, and dropped at the end
// of the input.
class BlockReader {
public:
    explicit BlockReader(int fd) : fd_(fd) {
        struct stat status {};
        regularFile_ = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    }

    // Whether reading never waits for a writer.
    bool readsAFile() const { return regularFile_; }

    // Until it is set, a comma, a semicolon and a tab all separate fields.
    void setSeparator(char separator) { separator_ = separator; }

    // Moves what `from` left unread to the front of `into` (they may be the
    // same block), then reads records into `into` until it holds `maxRows`
    // or kBlockBytes of them, the input ends, or a line has not come in yet:
    // then it waits for one only if `mayWait` and no record is in hand.
    BlockEnd read(Block& into, Block& from, bool mayWait, std::size_t maxRows) {
        const std::size_t left = from.size - from.consumed;
        if (&into != &from) {
            into.size = 0;
            into.reserve(left);
        }
        if (left > 0) std::memmove(into.data.get(), from.data.get() + from.consumed, left);
        into.size = left;
        into.consumed = 0;
        into.rows.clear();
        into.readError.clear();
        noQuoteBefore_ = 0;
        for (;;) {
            takePlainLines(into, maxRows);
            if (into.rows.size() >= maxRows || into.consumed >= kBlockBytes) return BlockEnd::Full;
            switch (take(into)) {
                case Take::Record:
                    continue;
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

private:
    enum class Take { Record, NeedMore, Failed };

    // A line of the block: [begin, contentEnd) and its line end up to next.
    struct Line {
        std::size_t begin, contentEnd, next;
        bool crlf;
    };

    // The line starting at `begin`, if it is all in the block (the last line
    // of the input needs no line end).
    std::optional<Line> lineAt(const Block& b, std::size_t begin) const {
        if (begin == b.size) return std::nullopt;
        const char* data = b.data.get();
        const auto* newline = static_cast<const char*>(std::memchr(data + begin, '\n', b.size - begin));
        if (newline == nullptr) {
            if (!ended_) return std::nullopt;
            return Line{begin, b.size, b.size, false};
        }
        const auto at = static_cast<std::size_t>(newline - data);
        const bool crlf = at > begin && data[at - 1] == '\r';
        return Line{begin, crlf ? at - 1 : at, at + 1, crlf};
    }

    // Whether [begin, end) holds a quote. One search serves the lines up to
    // the next quote: most inputs have none.
    bool hasQuote(const Block& b, std::size_t begin, std::size_t end) {
        if (end <= noQuoteBefore_) return false;
        const std::size_t from = std::max(begin, noQuoteBefore_);
        const auto* quote =
            from < b.size ? static_cast<const char*>(std::memchr(b.data.get() + from, '"', b.size - from)) : nullptr;
        noQuoteBefore_ = quote ? static_cast<std::size_t>(quote - b.data.get()) : b.size;
        return noQuoteBefore_ < end;
    }

    Take failed(Block& b, std::string error) {
        b.readError = std::move(error);
        return Take::Failed;
    }

    // The common case in a loop of its own: records of one whole line, with
    // no blank line before them and no quote. It stops at anything else,
    // for take() to read.
    void takePlainLines(Block& b, std::size_t maxRows) {
        if (blankBytes_ != 0) return;
        const char* const data = b.data.get();
        std::size_t at = b.consumed;
        const std::size_t rowLimit = std::min(maxRows, kBlockRows);
        while (b.rows.size() < rowLimit && at < kBlockBytes && at < b.size) {
            // A line that may be blank goes the careful way.
            const char first = data[at];
            if (first == ' ' || first == '\t' || first == '\r' || first == '\n') break;
            const auto* newline = static_cast<const char*>(std::memchr(data + at, '\n', b.size - at));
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

    // Takes the next record, after the blank lines before it, when all of it
    // is in the block. Blank lines are counted as they are passed.
    Take take(Block& b) {
        std::size_t at = b.consumed + blankBytes_;
        std::optional<Line> line;
        for (;;) {
            line = lineAt(b, at);
            const long number = lineNumber_ + 1;
            if (!line) {
                if (b.size - at > kMaxRecordBytes) return failed(b, onLine(number) + ": a record longer than 1 MiB");
                return Take::NeedMore;
            }
            if (line->next - at > kMaxRecordBytes) return failed(b, onLine(number) + ": a record longer than 1 MiB");
            if (!isBlank(b.text(at, line->contentEnd))) break;
            if (blankBytes_ == 0) firstBlankLine_ = number;
            if (blankBytes_ + (line->next - at) > kMaxRecordBytes) {
                return failed(b, onLine(firstBlankLine_) + ": more than 1 MiB of blank lines");
            }
            blankBytes_ += line->next - at;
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
                if (ended_) return failed(b, onLine(number) + ": a quoted field is never closed");
                if (b.size - recordBegin <= kMaxRecordBytes) return Take::NeedMore;
            }
            if (!line || line->next - recordBegin > kMaxRecordBytes) {
                return failed(b, onLine(number) +
                                     ": a record longer than 1 MiB, with a quoted field still open "
                                     "(is a closing quote missing?)");
            }
            ++lines;
            inQuotes = quotedFieldOpenAfter(b.text(line->begin, line->next), true);
        }
        b.rows.push_back({b.consumed, recordBegin, line->contentEnd, lineNumber_ + 1, line->crlf, quoted});
        lineNumber_ += lines;
        blankBytes_ = 0;
        b.consumed = line->next;
        return Take::Record;
    }

    bool isSeparator(char c) const { return separator_ != 0 ? c == separator_ : c == ',' || c == ';' || c == '\t'; }

    // Whether a quoted field is still open at the end of `line`. Only a quote
    // that starts a field opens one; a stray quote elsewhere is left for the
    // field splitter to report.
    bool quotedFieldOpenAfter(std::string_view line, bool inQuotes) const {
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
    bool inputReady() const {
        pollfd watch{fd_, POLLIN, 0};
        return ::poll(&watch, 1, 0) != 0;
    }

    // Appends one read's worth of input to the block.
    bool fill(Block& b) {
        for (;;) {
            b.reserve(b.size + kReadBytes);
            const ssize_t n = ::read(fd_, b.data.get() + b.size, std::min(kReadBytes, b.capacity - b.size));
            if (n >= 0) {
                b.size += static_cast<std::size_t>(n);
                ended_ = n == 0;
                return true;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Input inherited in non-blocking mode: wait for it as a blocking read would.
                pollfd watch{fd_, POLLIN, 0};
                ::poll(&watch, 1, -1);
            } else if (errno != EINTR) {
                b.readError = std::string("cannot read the input: ") + std::strerror(errno);
                return false;
            }
        }
    }

    int fd_;
    bool regularFile_ = false;
    bool ended_ = false;
    char separator_ = 0;
    long lineNumber_ = 0;         // lines before the block's unread bytes, blank lines passed included
    std::size_t blankBytes_ = 0;  // blank lines passed at the front of the unread bytes
    long firstBlankLine_ = 0;
    std::size_t noQuoteBefore_ = 0;  // no quote lies between the line being read and this
};

// Splits a record into raw fields (quotes kept). False on a stray quote.
bool splitFields(std::string_view record, char separator, std::vector<std::string_view>& fields) {
    fields.clear();
    if (std::memchr(record.data(), '"', record.size()) == nullptr) {
        // Without quotes a field is whatever lies between separators.
        const char* field = record.data();
        const char* const end = field + record.size();
        for (;;) {
            const auto* next =
                static_cast<const char*>(std::memchr(field, separator, static_cast<std::size_t>(end - field)));
            if (next == nullptr) {
                fields.emplace_back(field, static_cast<std::size_t>(end - field));
                return true;
            }
            fields.emplace_back(field, static_cast<std::size_t>(next - field));
            field = next + 1;
        }
    }
    std::size_t i = 0;
    for (;;) {
        const std::size_t start = i;
        if (i < record.size() && record[i] == '"') {
            ++i;
            for (;;) {
                if (i >= record.size()) return false;
                if (record[i] == '"') {
                    if (i + 1 < record.size() && record[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            if (i < record.size() && record[i] != separator) return false;
        } else {
            while (i < record.size() && record[i] != separator) {
                if (record[i] == '"') return false;
                ++i;
            }
        }
        fields.push_back(record.substr(start, i - start));
        if (i == record.size()) return true;
        ++i;  // the separator
    }
}

// The value of a raw field: quotes removed, doubled quotes undone, spaces trimmed.
std::string_view fieldValue(std::string_view raw, std::string& scratch) {
    if (raw.size() >= 2 && raw.front() == '"') {
        scratch.clear();
        for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
            scratch += raw[i];
            if (raw[i] == '"') ++i;
        }
        raw = scratch;
    }
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    return raw;
}

// The separator written most often in `header`; a comma when there is none.
char mostUsedSeparator(std::string_view header) {
    char best = kSeparators[0];
    std::ptrdiff_t bestCount = 0;
    for (const char separator : kSeparators) {
        const std::ptrdiff_t count = std::count(header.begin(), header.end(), separator);
        if (count > bestCount) {
            best = separator;
            bestCount = count;
        }
    }
    return best;
}

// Text written in place: a row makes room for itself once, then writes.
class OutputBuffer {
public:
    // Room for n more bytes, at the returned place; commit what was written.
    char* room(std::size_t n) {
        if (capacity_ - size_ < n) grow(n);
        return data_.get() + size_;
    }
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void clear() { size_ = 0; }
    std::string_view text() const { return {data_.get(), size_}; }

private:
    void grow(std::size_t n) {
        const std::size_t capacity = std::max({2 * capacity_, size_ + n, std::size_t{64} << 10});
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A piece of a block's rows turned into output, the first row among them
// that failed, if any, and the rows whose fuel would melt.
struct Piece {
    OutputBuffer output;
    std::string error;
    std::uint64_t meltingRows = 0;
    long firstMeltingLine = 0;
    // Working space, kept from block to block.
    std::vector<std::string_view> fields;
    std::string unquoted;
    std::string number;
    std::string shown;
};

// Threads kept for the whole run. start() sets `count` of them on a job;
// wait() returns when all of them are done with it.
class Crew {
public:
    // The threads start with the first job that needs them.
    explicit Crew(std::size_t size) : size_(size) {}
    ~Crew() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& member : members_) member.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    void start(std::function<void()> job, std::size_t count) {
        count = std::min(count, size_);
        while (members_.size() < count) {
            const std::size_t i = members_.size();
            members_.emplace_back([this, i, seen = round_] { serve(i, seen); });
        }
        {
            const std::lock_guard lock(mutex_);
            job_ = std::move(job);
            count_ = count;
            running_ = count_;
            ++round_;
        }
        wake_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
    }

private:
    // Member i, from the round after `seen` on: the first `count` members
    // take part in a round.
    void serve(std::size_t i, std::uint64_t seen) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            // A member with no part in this round may wake only in the next:
            // the round cannot end before every part in it is done.
            if (i >= count_) continue;
            lock.unlock();
            job_();
            lock.lock();
            if (--running_ == 0) done_.notify_one();
        }
    }

    std::size_t size_;
    std::vector<std::thread> members_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void()> job_;
    std::size_t count_ = 0;
    std::size_t running_ = 0;
    std::uint64_t round_ = 0;
    bool stopping_ = false;
};

class Batch {
public:
    Batch(int in, std::FILE* out, const BatchOptions& options)
        : reader_(in),
          out_(out),
          options_(options),
          rowsPerPiece_(std::max<std::size_t>(1, options.rowsPerPiece)),
          // The caller is one of the threads: it solves too, once its reading
          // and writing for the round are done.
          crew_(std::max(1u, options.threads) - 1) {}

    BatchStatus run(BatchReport& report) {
        std::string header;
        if (!readHeader(header, report.error) || !write(header, report.error)) return BatchStatus::Stopped;
        // The header goes out at once too when the rows are slow to come.
        Block* current = &blocks_[0];
        Block* ahead = &blocks_[1];
        std::vector<Piece>* pieces = &pieces_[0];
        std::vector<Piece>* pending = nullptr;  // solved, not yet written
        std::size_t pendingCount = 0;
        readBlock(*current, *current, false);
        for (;;) {
            // From a file the next block is read, and the last one written,
            // while this one is solved. From a pipe or a terminal reading
            // ahead could wait for input that has not come, with the rows in
            // hand unanswered, so it does not.
            const bool readAhead = current->end == BlockEnd::Full && reader_.readsAFile();
            const std::size_t count = startBlock(*current, *pieces);
            const bool written = pending == nullptr || writePieces(*pending, pendingCount, report);
            pending = nullptr;
            if (readAhead && written) readBlock(*ahead, *current, false);
            if (written) solvePieces(*current, *pieces, count);
            crew_.wait();
            if (!written) return BatchStatus::Stopped;
            if (readAhead) {
                pending = pieces;
                pendingCount = count;
                pieces = pieces == &pieces_[0] ? &pieces_[1] : &pieces_[0];
                std::swap(current, ahead);
                continue;
            }
            if (!writePieces(*pieces, count, report)) return BatchStatus::Stopped;
            if (current->end == BlockEnd::Failed) {
                report.error = current->readError;
                std::fflush(out_);
                return BatchStatus::Stopped;
            }
            if (current->end == BlockEnd::InputEnded) break;
            // Everything read is answered before the next wait for input.
            const bool mayWait = current->end == BlockEnd::InputPaused;
            if (mayWait && !flush(report.error)) return BatchStatus::Stopped;
            readBlock(*current, *current, mayWait);
        }
        return flush(report.error) ? BatchStatus::Complete : BatchStatus::Stopped;
    }

private:
    bool readHeader(std::string& output, std::string& error) {
        Block& block = blocks_[0];
        if (reader_.read(block, block, true, 1) == BlockEnd::Failed) {
            error = block.readError;
            return false;
        }
        if (block.rows.empty()) {
            error = "empty input: expected a header row naming the columns q, R and Ts";
            return false;
        }
        const Record& record = block.rows.front();
        std::string_view names = block.text(record.recordBegin, record.end);
        if (names.starts_with(kByteOrderMark)) names.remove_prefix(kByteOrderMark.size());
        const auto fits = std::find_if(kSeparators.begin(), kSeparators.end(),
                                       [&](char separator) { return findColumns(names, separator).empty(); });
        if (fits == kSeparators.end()) {
            error = onLine(record.line) + ": " + findColumns(names, mostUsedSeparator(names));
            return false;
        }
        separator_ = *fits;
        findColumns(names, separator_);
        const text::NumberCulture* culture = options_.culture;
        if (culture && separator_ == ',' && culture->decimalSeparator == ",") {
            error = onLine(record.line) + ": the columns are separated by commas, and in " + culture->name +
                    " the comma is the decimal separator; separate the columns with ';'";
            return false;
        }
        reader_.setSeparator(separator_);
        output.assign(block.text(record.begin, record.end));
        output += separator_;
        output += record.crlf ? "Tc\r\n" : "Tc\n";
        return true;
    }

    // Finds the columns q, R and Ts among the header's fields split by
    // `separator`, and says what is wrong when they are not there once each.
    std::string findColumns(std::string_view header, char separator) {
        std::vector<std::string_view> fields;
        if (!splitFields(header, separator, fields)) return "malformed quoting in the header";
        columnCount_ = fields.size();
        fieldColumn_.assign(fields.size(), -1);
        std::string scratch;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            std::size_t found = 0;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (fieldValue(fields[f], scratch) == kColumns[c]) {
                    ++found;
                    columns_[c] = f;
                    fieldColumn_[f] = static_cast<int>(c);
                }
            }
            if (found != 1) {
                return "the header " + std::string(found == 0 ? "has no" : "repeats the") + " column '" +
                       std::string(kColumns[c]) +
                       "' (it must name q, R and Ts, separated by commas, semicolons or tabs)";
            }
        }
        return {};
    }

    // Reads records until the block is full, the input ends, or, unless
    // `mayWait` and the block is still empty, no line has come in yet.
    void readBlock(Block& block, Block& previous, bool mayWait) {
        block.end = reader_.read(block, previous, mayWait, kBlockRows);
    }

    // The numbers of a record without quotes, read where they lie, when each
    // field is a number as from_chars reads it whole, between spaces or
    // tabs. False for anything else (a '+', an empty or bad field, too few
    // or too many fields): the careful path reads such a row, and says what
    // is wrong with it, if anything.
    bool readPlainRow(std::string_view record, std::array<double, 3>& values) const {
        const char* p = record.data();
        const char* const end = p + record.size();
        const char separator = separator_;
        auto isSpace = [separator](char c) { return (c == ' ' || c == '\t') && c != separator; };
        for (std::size_t f = 0; f < columnCount_; ++f) {
            if (f > 0) {
                if (p == end || *p != separator) return false;
                ++p;
            }
            const int column = fieldColumn_[f];
            if (column < 0) {
                p = std::find(p, end, separator);
                continue;
            }
            while (p != end && isSpace(*p)) ++p;
            const auto [last, ec] = std::from_chars(p, end, values[static_cast<std::size_t>(column)]);
            if (ec != std::errc{}) return false;
            p = last;
            while (p != end && isSpace(*p)) ++p;
        }
        return p == end;
    }

    // The numbers of any record, or false with the piece's error set.
    bool readRow(std::string_view record, const Record& row, Piece& piece, std::array<double, 3>& values) const {
        auto where = [&] { return onLine(row.line); };
        if (!splitFields(record, separator_, piece.fields)) {
            piece.error = where() + ": malformed quoting";
            return false;
        }
        if (piece.fields.size() != columnCount_) {
            piece.error = where() + ": expected " + std::to_string(columnCount_) + " fields, found " +
                          std::to_string(piece.fields.size());
            return false;
        }
        const text::NumberCulture* culture = options_.culture;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::string_view text = fieldValue(piece.fields[columns_[c]], piece.unquoted);
            const text::NumberResult number =
                culture ? text::parseNumber(text, *culture, piece.number) : text::parsePlainNumber(text);
            if (!number.ok()) {
                piece.error = where() + ", column " + std::string(kColumns[c]) + ": " + quotedShort(text) + " " +
                              std::string(text::describe(number.error));
                return false;
            }
            values[c] = number.value;
        }
        return true;
    }

    // One row to output text; false with the piece's error set when the row is bad.
    bool processRow(const Block& block, const Record& row, Piece& piece) const {
        const std::string_view record = block.text(row.recordBegin, row.end);
        const text::NumberCulture* culture = options_.culture;
        std::array<double, 3> values{};
        const bool plain = !culture && !row.quoted && readPlainRow(record, values);
        if (!plain && !readRow(record, row, piece, values)) return false;
        auto [q, R, Ts] = values;
        const std::optional<double> Tc =
            options_.linearPower ? centerTemperatureFromLinearPower(q, R, Ts) : options_.centerTemperature(q, R, Ts);
        if (Tc && culture) {
            // The exact root's own 15 digits, as the window shows them.
            const Decimal shown = exactTemperatureDigits({q, R, Ts, 0, options_.linearPower}, *Tc, 15);
            piece.shown.clear();
            text::appendNumber(piece.shown, shown.negative, shown.digits, shown.exponent, *culture);
        }
        const std::string_view line = block.text(row.begin, row.end);
        // The row as it came, the separator, Tc and the line end.
        char* out = piece.output.room(line.size() + 1 + std::max(text::kShortestRoom, piece.shown.size()) + 2);
        out = std::copy(line.begin(), line.end(), out);
        *out++ = separator_;
        if (Tc) {
            out = culture ? std::copy(piece.shown.begin(), piece.shown.end(), out) : text::writeShortest(out, *Tc);
            if (fuelWouldMelt(*Tc, Ts) && piece.meltingRows++ == 0) piece.firstMeltingLine = row.line;
        }
        if (row.crlf) *out++ = '\r';
        *out++ = '\n';
        piece.output.commit(out);
        return true;
    }

    // Cuts the block's rows into consecutive pieces and starts the crew on
    // them; how many pieces there are. Whoever is free takes the next piece,
    // so that no thread waits while another has a backlog.
    std::size_t startBlock(const Block& block, std::vector<Piece>& pieces) {
        const std::size_t count = std::max<std::size_t>(1, (block.rows.size() + rowsPerPiece_ - 1) / rowsPerPiece_);
        if (pieces.size() < count) pieces.resize(count);
        nextPiece_.store(0, std::memory_order_relaxed);
        crew_.start([this, &block, &pieces, count] { solvePieces(block, pieces, count); }, count - 1);
        return count;
    }

    // Solves pieces of the block until none is left.
    void solvePieces(const Block& block, std::vector<Piece>& pieces, std::size_t count) {
        for (std::size_t p; (p = nextPiece_.fetch_add(1, std::memory_order_relaxed)) < count;) {
            Piece& piece = pieces[p];
            piece.output.clear();
            piece.error.clear();
            piece.meltingRows = 0;
            const std::size_t last = std::min(block.rows.size(), (p + 1) * rowsPerPiece_);
            for (std::size_t i = p * rowsPerPiece_; i < last; ++i) {
                if (!processRow(block, block.rows[i], piece)) break;
            }
        }
    }

    // Writes the first `count` pieces in order up to the first bad row.
    bool writePieces(const std::vector<Piece>& pieces, std::size_t count, BatchReport& report) {
        for (std::size_t p = 0; p < count; ++p) {
            const Piece& piece = pieces[p];
            if (!write(piece.output.text(), report.error)) return false;
            if (!piece.error.empty()) {
                report.error = piece.error;
                std::fflush(out_);
                return false;
            }
            if (piece.meltingRows > 0 && report.meltingRows == 0) report.firstMeltingLine = piece.firstMeltingLine;
            report.meltingRows += piece.meltingRows;
        }
        return true;
    }

    bool write(std::string_view text, std::string& error) {
        // A piece with no output (no rows, or a bad first row) has never had
        // a buffer: its text starts at a null pointer, which fwrite may not
        // be given even for no bytes.
        if (text.empty()) return true;
        if (std::fwrite(text.data(), 1, text.size(), out_) == text.size()) return true;
        error = writeFailure(errno);
        return false;
    }

    bool flush(std::string& error) {
        errno = 0;
        if (std::fflush(out_) == 0 && !std::ferror(out_)) return true;
        error = writeFailure(errno);
        return false;
    }

    BlockReader reader_;
    std::FILE* out_;
    BatchOptions options_;
    std::size_t rowsPerPiece_;
    char separator_ = ',';
    std::size_t columnCount_ = 0;
    std::array<std::size_t, 3> columns_{};
    std::vector<int> fieldColumn_;  // the column of q, R, Ts a field holds, or −1
    std::array<Block, 2> blocks_;
    std::array<std::vector<Piece>, 2> pieces_;  // one block's solved while the other's are written
    std::atomic<std::size_t> nextPiece_{0};
    Crew crew_;
};
}  // namespace

BatchStatus runBatch(int in, std::FILE* out, const BatchOptions& options, BatchReport& report) {
    report = {};
    return Batch(in, out, options).run(report);
}

}  // namespace rodtemp::cli
