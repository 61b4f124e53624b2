#include "batch.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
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
constexpr std::size_t kBlockRows = 16384;
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
// The longest record, and the longest run of blank lines, the reader holds:
// its memory stays bounded whatever the input, an unclosed quote included.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
constexpr std::size_t kReadBytes = std::size_t{128} << 10;
constexpr std::array<std::string_view, 3> kColumns{"q", "R", "Ts"};
constexpr std::array<char, 3> kSeparators{',', ';', '\t'};

std::string onLine(long line) { return "line " + std::to_string(line); }

std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
    return line;
}

// Nothing but spaces and tabs: a line that holds no record.
bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The input descriptor, read in large pieces with read(2), so that the
// reader knows when no more input has arrived yet.
class Input {
public:
    explicit Input(int fd) : fd_(fd), data_(std::make_unique_for_overwrite<char[]>(kReadBytes)) {
        struct stat status {};
        regularFile_ = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    }

    enum class Line { Read, End, TooLong, Failed };

    // Appends the next line, its line end included, to `text`, unless that
    // would make `text` longer than `limit` bytes.
    Line appendLine(std::string& text, std::size_t limit, std::string& error) {
        bool any = false;
        for (;;) {
            if (begin_ == end_) {
                if (!fill(error)) return Line::Failed;
                if (begin_ == end_) return any ? Line::Read : Line::End;
            }
            const char* start = data_.get() + begin_;
            const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
            const std::size_t length = newline ? static_cast<std::size_t>(newline - start) + 1 : end_ - begin_;
            if (text.size() + length > limit) return Line::TooLong;
            text.append(start, length);
            begin_ += length;
            any = true;
            if (newline) return Line::Read;
        }
    }

    bool isRegularFile() const { return regularFile_; }

    // Whether a whole line can be had without waiting for the writer: one is
    // in hand, the input is a file or has ended, or the descriptor has data.
    bool lineReady() const {
        if (regularFile_ || ended_) return true;
        if (std::memchr(data_.get() + begin_, '\n', end_ - begin_) != nullptr) return true;
        pollfd watch{fd_, POLLIN, 0};
        return ::poll(&watch, 1, 0) != 0;  // an error or a hang-up too: reading will tell
    }

private:
    bool fill(std::string& error) {
        begin_ = end_ = 0;
        if (ended_) return true;
        for (;;) {
            const ssize_t n = ::read(fd_, data_.get(), kReadBytes);
            if (n >= 0) {
                end_ = static_cast<std::size_t>(n);
                ended_ = n == 0;
                return true;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Input inherited in non-blocking mode: wait for it as a blocking read would.
                pollfd watch{fd_, POLLIN, 0};
                ::poll(&watch, 1, -1);
            } else if (errno != EINTR) {
                error = std::string("cannot read the input: ") + std::strerror(errno);
                return false;
            }
        }
    }

    int fd_;
    std::unique_ptr<char[]> data_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool regularFile_ = false;
    bool ended_ = false;
};

// Where one record lies in the text it was read into.
struct Record {
    std::size_t begin;        // the blank lines before it, if any
    std::size_t recordBegin;  // the record itself
    std::size_t end;          // its last line end excluded
    long line;                // where it starts in the input
    bool crlf;
};

// Reads CSV records: one line, or several while a quoted field is open.
// Blank lines hold no record; they are kept as they came, in front of the
// record that follows them, and dropped at the end of the input.
class RecordReader {
public:
    explicit RecordReader(int fd) : input_(fd) {}

    // Whether reading never waits for a writer.
    bool readsAFile() const { return input_.isRegularFile(); }

    // Until it is set, a comma, a semicolon and a tab all separate fields.
    void setSeparator(char separator) { separator_ = separator; }

    enum class Status { Record, End, WouldWait, Failed };

    // Appends the next record, after the blank lines before it, to `text`.
    // Unless `mayWait`, returns WouldWait rather than wait for a line.
    Status next(std::string& text, Record& record, bool mayWait, std::string& error) {
        const std::size_t start = text.size();
        for (;;) {
            if (!mayWait && !input_.lineReady()) return Status::WouldWait;
            const long line = lineNumber_ + 1;
            switch (input_.appendLine(text, start + kMaxRecordBytes, error)) {
                case Input::Line::Read:
                    break;
                case Input::Line::End:
                    return Status::End;
                case Input::Line::TooLong:
                    error = onLine(line) + ": a record longer than 1 MiB";
                    return Status::Failed;
                case Input::Line::Failed:
                    return Status::Failed;
            }
            ++lineNumber_;
            if (!isBlank(withoutLineEnd(std::string_view(text).substr(start)))) {
                record.line = line;
                break;
            }
            if (blankLines_.empty()) firstBlankLine_ = line;
            if (blankLines_.size() + (text.size() - start) > kMaxRecordBytes) {
                error = onLine(firstBlankLine_) + ": more than 1 MiB of blank lines";
                return Status::Failed;
            }
            blankLines_.append(text, start);
            text.resize(start);
        }
        record.begin = start;
        text.insert(start, blankLines_);
        record.recordBegin = start + blankLines_.size();
        blankLines_.clear();

        bool inQuotes = quotedFieldOpenAfter(std::string_view(text).substr(record.recordBegin), false);
        while (inQuotes) {
            const std::size_t lineStart = text.size();
            switch (input_.appendLine(text, record.recordBegin + kMaxRecordBytes, error)) {
                case Input::Line::Read:
                    break;
                case Input::Line::End:
                    error = onLine(record.line) + ": a quoted field is never closed";
                    return Status::Failed;
                case Input::Line::TooLong:
                    error = onLine(record.line) +
                            ": a record longer than 1 MiB, with a quoted field still open "
                            "(is a closing quote missing?)";
                    return Status::Failed;
                case Input::Line::Failed:
                    return Status::Failed;
            }
            ++lineNumber_;
            inQuotes = quotedFieldOpenAfter(std::string_view(text).substr(lineStart), true);
        }
        const std::string_view whole = std::string_view(text).substr(record.recordBegin);
        const std::string_view content = withoutLineEnd(whole);
        record.end = record.recordBegin + content.size();
        record.crlf = whole.size() - content.size() == 2;
        return Status::Record;
    }

private:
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

    Input input_;
    char separator_ = 0;
    long lineNumber_ = 0;
    std::string blankLines_;
    long firstBlankLine_ = 0;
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

// The rows of one block that one thread turns into output, the first row
// among them that failed, if any, and the rows whose fuel would melt.
struct Share {
    std::string output;
    std::string error;
    std::uint64_t meltingRows = 0;
    long firstMeltingLine = 0;
    // Working space, kept from block to block.
    std::vector<std::string_view> fields;
    std::string unquoted;
    std::string number;
};

class Batch {
public:
    Batch(int in, std::FILE* out, const BatchOptions& options)
        : reader_(in), out_(out), options_(options), shares_(std::max(1u, options.threads)) {}

    BatchStatus run(BatchReport& report) {
        std::string header;
        if (!readHeader(header, report.error) || !write(header, report.error)) return BatchStatus::Stopped;
        // The header goes out at once too when the rows are slow to come.
        Block* current = &blocks_[0];
        Block* ahead = &blocks_[1];
        readBlock(*current, false);
        for (;;) {
            // From a file the next block is read while this one is solved. From
            // a pipe or a terminal reading ahead could wait for input that has
            // not come, with the rows in hand unanswered, so it does not.
            const bool readAhead = current->end == BlockEnd::Full && reader_.readsAFile();
            if (!processBlock(*current, report, readAhead ? ahead : nullptr)) return BatchStatus::Stopped;
            if (current->end == BlockEnd::Failed) {
                report.error = current->readError;
                std::fflush(out_);
                return BatchStatus::Stopped;
            }
            if (current->end == BlockEnd::InputEnded) break;
            // Everything read is answered before the next wait for input.
            const bool mayWait = current->end == BlockEnd::InputPaused;
            if (mayWait && !flush(report.error)) return BatchStatus::Stopped;
            if (readAhead) {
                std::swap(current, ahead);
            } else {
                readBlock(*current, mayWait);
            }
        }
        return flush(report.error) ? BatchStatus::Complete : BatchStatus::Stopped;
    }

private:
    enum class BlockEnd { Full, InputPaused, InputEnded, Failed };

    // Records read together, and how the reading of them ended.
    struct Block {
        std::string text;
        std::vector<Record> rows;
        BlockEnd end = BlockEnd::Full;
        std::string readError;
    };

    bool readHeader(std::string& output, std::string& error) {
        std::string text;
        Record record{};
        if (reader_.next(text, record, true, error) != RecordReader::Status::Record) {
            if (error.empty()) error = "empty input: expected a header row naming the columns q, R and Ts";
            return false;
        }
        std::string_view names = std::string_view(text).substr(record.recordBegin, record.end - record.recordBegin);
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
        output.assign(text, record.begin, record.end - record.begin);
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
        std::string scratch;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            std::size_t found = 0;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (fieldValue(fields[f], scratch) == kColumns[c]) {
                    ++found;
                    columns_[c] = f;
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
    void readBlock(Block& block, bool mayWait) {
        block.text.clear();
        block.rows.clear();
        block.readError.clear();
        block.end = readRecords(block, mayWait);
    }
    BlockEnd readRecords(Block& block, bool mayWait) {
        while (block.rows.size() < kBlockRows && block.text.size() < kBlockBytes) {
            Record record{};
            switch (reader_.next(block.text, record, mayWait && block.rows.empty(), block.readError)) {
                case RecordReader::Status::Record:
                    block.rows.push_back(record);
                    break;
                case RecordReader::Status::WouldWait:
                    return BlockEnd::InputPaused;
                case RecordReader::Status::End:
                    return BlockEnd::InputEnded;
                case RecordReader::Status::Failed:
                    return BlockEnd::Failed;
            }
        }
        return BlockEnd::Full;
    }

    // One row to output text; false with the share's error set when the row is bad.
    bool processRow(const Block& block, const Record& row, Share& share) const {
        const std::string_view record = std::string_view(block.text).substr(row.recordBegin, row.end - row.recordBegin);
        auto where = [&] { return onLine(row.line); };
        if (!splitFields(record, separator_, share.fields)) {
            share.error = where() + ": malformed quoting";
            return false;
        }
        if (share.fields.size() != columnCount_) {
            share.error = where() + ": expected " + std::to_string(columnCount_) + " fields, found " +
                          std::to_string(share.fields.size());
            return false;
        }
        const text::NumberCulture* culture = options_.culture;
        std::array<double, 3> values{};
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::string_view text = fieldValue(share.fields[columns_[c]], share.unquoted);
            const text::NumberResult number =
                culture ? text::parseNumber(text, *culture, share.number) : text::parsePlainNumber(text);
            if (!number.ok()) {
                share.error = where() + ", column " + std::string(kColumns[c]) + ": " + quotedShort(text) + " " +
                              std::string(text::describe(number.error));
                return false;
            }
            values[c] = number.value;
        }
        auto [q, R, Ts] = values;
        if (options_.linearPower) q = volumetricPower(q, R);
        std::string& output = share.output;
        output.append(block.text, row.begin, row.end - row.begin);
        output += separator_;
        if (const std::optional<double> Tc = options_.centerTemperature(q, R, Ts)) {
            if (culture) {
                // The exact root's own 15 digits, as the window shows them.
                const Decimal shown = exactTemperatureDigits({q, R, Ts}, *Tc, 15);
                text::appendNumber(output, shown.negative, shown.digits, shown.exponent, *culture);
            } else {
                text::appendShortest(output, *Tc);
            }
            if (fuelWouldMelt(*Tc, Ts) && share.meltingRows++ == 0) share.firstMeltingLine = row.line;
        }
        output += row.crlf ? "\r\n" : "\n";
        return true;
    }

    // Splits the block's rows into consecutive shares, one a thread, then
    // writes the shares in order up to the first bad row.
    bool processBlock(const Block& block, BatchReport& report, Block* readNext) {
        const std::vector<Record>& rows = block.rows;
        const std::size_t threads = std::max<std::size_t>(
            1, std::min(shares_.size(), rows.size() / std::max<std::size_t>(1, options_.minRowsPerThread)));
        const std::size_t perShare = (rows.size() + threads - 1) / threads;
        auto work = [&](std::size_t s) {
            Share& share = shares_[s];
            share.output.clear();
            share.error.clear();
            share.meltingRows = 0;
            const std::size_t last = std::min(rows.size(), (s + 1) * perShare);
            for (std::size_t i = s * perShare; i < last; ++i) {
                if (!processRow(block, rows[i], share)) return;
            }
        };
        // Reading the next block, when asked, takes the place of the first share.
        std::vector<std::thread> workers;
        for (std::size_t s = readNext ? 0 : 1; s < threads; ++s) workers.emplace_back(work, s);
        if (readNext) {
            readBlock(*readNext, false);
        } else {
            work(0);
        }
        for (std::thread& worker : workers) worker.join();

        for (std::size_t s = 0; s < threads; ++s) {
            const Share& share = shares_[s];
            if (!write(share.output, report.error)) return false;
            if (!share.error.empty()) {
                report.error = share.error;
                std::fflush(out_);
                return false;
            }
            if (share.meltingRows > 0 && report.meltingRows == 0) report.firstMeltingLine = share.firstMeltingLine;
            report.meltingRows += share.meltingRows;
        }
        return true;
    }

    bool write(const std::string& text, std::string& error) {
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

    RecordReader reader_;
    std::FILE* out_;
    BatchOptions options_;
    char separator_ = ',';
    std::size_t columnCount_ = 0;
    std::array<std::size_t, 3> columns_{};
    std::array<Block, 2> blocks_;
    std::vector<Share> shares_;
};
}  // namespace

BatchStatus runBatch(int in, std::FILE* out, const BatchOptions& options, BatchReport& report) {
    report = {};
    return Batch(in, out, options).run(report);
}

}  // namespace rodtemp::cli
