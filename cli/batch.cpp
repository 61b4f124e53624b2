#include "batch.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/commands.hpp"
#include "numeric/center_temperature.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::cli {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kBlockRows = 16384;
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
constexpr std::array<std::string_view, 3> kColumns{"q", "R", "Ts"};

// Reads whole CSV records: one line, or several while a quoted field is open.
class RecordReader {
public:
    explicit RecordReader(std::FILE* in) : in_(in) {}
    ~RecordReader() { std::free(line_); }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Appends the next record, without its line end, to `text`. False at the
    // end of input, or with `error` set when input ends inside quotes.
    bool next(std::string& text, bool& crlf, std::string& error) {
        bool inQuotes = false;
        bool any = false;
        firstLine_ = lineNumber_ + 1;
        for (;;) {
            const ssize_t length = ::getline(&line_, &capacity_, in_);
            if (length < 0) {
                if (std::ferror(in_)) {
                    error = std::string("cannot read the input: ") + std::strerror(errno);
                } else if (inQuotes) {
                    error = "line " + std::to_string(firstLine_) + ": a quoted field is never closed";
                }
                return false;
            }
            ++lineNumber_;
            std::string_view line(line_, static_cast<std::size_t>(length));
            const bool hadNewline = line.ends_with('\n');
            if (hadNewline) line.remove_suffix(1);
            crlf = hadNewline && line.ends_with('\r');
            if (crlf) line.remove_suffix(1);
            if (any) text += crlf ? "\r\n" : "\n";
            text.append(line);
            any = true;
            inQuotes = quotedFieldOpenAfter(line, inQuotes);
            if (!inQuotes) return true;
        }
    }

    long firstLine() const { return firstLine_; }

private:
    // Whether a quoted field is still open at the end of `line`. Only a quote
    // that starts a field opens one; a stray quote elsewhere is left for the
    // field splitter to report.
    static bool quotedFieldOpenAfter(std::string_view line, bool inQuotes) {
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
            fieldStart = c == ',' && !inQuotes;
        }
        return inQuotes;
    }

    std::FILE* in_;
    char* line_ = nullptr;
    std::size_t capacity_ = 0;
    long lineNumber_ = 0;
    long firstLine_ = 0;
};

// Splits a record into raw fields (quotes kept). False on a stray quote.
bool splitFields(std::string_view record, std::vector<std::string_view>& fields) {
    fields.clear();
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
            if (i < record.size() && record[i] != ',') return false;
        } else {
            while (i < record.size() && record[i] != ',') {
                if (record[i] == '"') return false;
                ++i;
            }
        }
        fields.push_back(record.substr(start, i - start));
        if (i == record.size()) return true;
        ++i;  // the comma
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

struct Row {
    std::size_t begin, end;  // the record's text in the block
    long line;               // where it starts in the input
    bool crlf;
};

// The rows of one block that one thread turns into output, and the first row
// among them that failed, if any.
struct Share {
    std::string output;
    std::string error;
};

class Batch {
public:
    Batch(std::FILE* in, std::FILE* out, const BatchOptions& options)
        : reader_(in), out_(out), options_(options), shares_(std::max(1u, options.threads)) {}

    int run(std::string& error) {
        std::string header;
        if (!readHeader(header, error) || !write(header, error)) return kExitBadInput;
        bool more = true;
        while (more) {
            std::string readError;
            more = readBlock(readError);
            if (!processBlock(error)) return kExitBadInput;
            if (!readError.empty()) {
                error = readError;
                return kExitBadInput;
            }
        }
        if (std::fflush(out_) != 0) {
            error = writeFailure();
            return kExitBadInput;
        }
        return kExitOk;
    }

private:
    bool readHeader(std::string& output, std::string& error) {
        std::string header;
        bool crlf = false;
        if (!reader_.next(header, crlf, error)) {
            if (error.empty()) error = "empty input: expected a header row naming the columns q,R,Ts";
            return false;
        }
        std::string_view names = header;
        if (names.starts_with(kByteOrderMark)) names.remove_prefix(kByteOrderMark.size());
        std::vector<std::string_view> fields;
        if (!splitFields(names, fields)) {
            error = "line 1: malformed quoting in the header";
            return false;
        }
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
                error = "line 1: the header " + std::string(found == 0 ? "has no" : "repeats the") + " column '" +
                        std::string(kColumns[c]) + "' (it must name q, R and Ts)";
                return false;
            }
        }
        output = header + (crlf ? ",Tc\r\n" : ",Tc\n");
        return true;
    }

    // Reads up to one block of records. False when input ended, with `error`
    // set when it ended inside a quoted field.
    bool readBlock(std::string& error) {
        block_.clear();
        rows_.clear();
        while (rows_.size() < kBlockRows && block_.size() < kBlockBytes) {
            const std::size_t begin = block_.size();
            bool crlf = false;
            if (!reader_.next(block_, crlf, error)) return false;
            rows_.push_back({begin, block_.size(), reader_.firstLine(), crlf});
        }
        return true;
    }

    // One row to output text; false with `error` set when the row is bad.
    bool processRow(const Row& row, std::string& output, std::string& error,
                    std::vector<std::string_view>& fields, std::string& scratch) const {
        const std::string_view record = std::string_view(block_).substr(row.begin, row.end - row.begin);
        auto where = [&] { return "line " + std::to_string(row.line); };
        if (!splitFields(record, fields)) {
            error = where() + ": malformed quoting";
            return false;
        }
        if (fields.size() != columnCount_) {
            error = where() + ": expected " + std::to_string(columnCount_) + " fields, found " +
                    std::to_string(fields.size());
            return false;
        }
        std::array<double, 3> values{};
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::string_view text = fieldValue(fields[columns_[c]], scratch);
            const text::NumberResult number = text::parsePlainNumber(text);
            if (!number.ok()) {
                error = where() + ", column " + std::string(kColumns[c]) + ": '" + std::string(text.substr(0, 40)) +
                        (text.size() > 40 ? "…" : "") + "' " + std::string(text::describe(number.error));
                return false;
            }
            values[c] = number.value;
        }
        auto [q, R, Ts] = values;
        if (options_.linearPower) q = volumetricPower(q, R);
        output.append(record);
        output += ',';
        if (const std::optional<double> Tc = centerTemperature(q, R, Ts)) text::appendShortest(output, *Tc);
        output += row.crlf ? "\r\n" : "\n";
        return true;
    }

    // Splits the block's rows into consecutive shares, one a thread, then
    // writes the shares in order up to the first bad row.
    bool processBlock(std::string& error) {
        const std::size_t threads =
            std::max<std::size_t>(1, std::min<std::size_t>(shares_.size(), rows_.size() / 1024));
        const std::size_t perShare = (rows_.size() + threads - 1) / threads;
        auto work = [&](std::size_t s) {
            Share& share = shares_[s];
            share.output.clear();
            share.error.clear();
            std::vector<std::string_view> fields;
            std::string scratch;
            const std::size_t last = std::min(rows_.size(), (s + 1) * perShare);
            for (std::size_t i = s * perShare; i < last; ++i) {
                if (!processRow(rows_[i], share.output, share.error, fields, scratch)) return;
            }
        };
        std::vector<std::thread> workers;
        for (std::size_t s = 1; s < threads; ++s) workers.emplace_back(work, s);
        work(0);
        for (std::thread& worker : workers) worker.join();

        for (std::size_t s = 0; s < threads; ++s) {
            if (!write(shares_[s].output, error)) return false;
            if (!shares_[s].error.empty()) {
                error = shares_[s].error;
                std::fflush(out_);
                return false;
            }
        }
        return true;
    }

    bool write(const std::string& text, std::string& error) {
        if (std::fwrite(text.data(), 1, text.size(), out_) == text.size()) return true;
        error = writeFailure();
        return false;
    }

    static std::string writeFailure() { return std::string("cannot write the output: ") + std::strerror(errno); }

    RecordReader reader_;
    std::FILE* out_;
    BatchOptions options_;
    std::size_t columnCount_ = 0;
    std::array<std::size_t, 3> columns_{};
    std::string block_;
    std::vector<Row> rows_;
    std::vector<Share> shares_;
};
}  // namespace

int runBatch(std::FILE* in, std::FILE* out, const BatchOptions& options, std::string& error) {
    error.clear();
    return Batch(in, out, options).run(error);
}

}  // namespace rodtemp::cli
