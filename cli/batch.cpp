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
constexpr std::size_t kOutputChunk = std::size_t{1} << 20;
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
                if (inQuotes) error = "line " + std::to_string(firstLine_) + ": a quoted field is never closed";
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
    bool crlf;
    double q, R, Ts;
};

class Batch {
public:
    Batch(std::FILE* in, std::FILE* out, const BatchOptions& options)
        : reader_(in), out_(out), options_(options) {}

    int run(std::string& error) {
        if (!readHeader(error)) return kExitBadInput;
        bool more = true;
        while (more) {
            more = readBlock(error);
            solveBlock();
            if (!writeBlock(error) || !flush(error)) return kExitBadInput;
        }
        return error.empty() ? kExitOk : kExitBadInput;
    }

private:
    bool readHeader(std::string& error) {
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
        output_ += header;
        output_ += crlf ? ",Tc\r\n" : ",Tc\n";
        return true;
    }

    // Reads and parses up to one block of rows. False when input ended or a
    // row is bad (then `error` is set and the rows before it are kept).
    bool readBlock(std::string& error) {
        block_.clear();
        rows_.clear();
        std::string scratch;
        while (rows_.size() < kBlockRows && block_.size() < kBlockBytes) {
            const std::size_t begin = block_.size();
            bool crlf = false;
            if (!reader_.next(block_, crlf, error)) return false;
            const std::string_view record = std::string_view(block_).substr(begin);
            auto where = [this] { return "line " + std::to_string(reader_.firstLine()); };
            if (!splitFields(record, fields_)) {
                error = where() + ": malformed quoting";
                return false;
            }
            if (fields_.size() != columnCount_) {
                error = where() + ": expected " + std::to_string(columnCount_) + " fields, found " +
                        std::to_string(fields_.size());
                return false;
            }
            std::array<double, 3> values{};
            for (std::size_t c = 0; c < kColumns.size(); ++c) {
                const std::string_view text = fieldValue(fields_[columns_[c]], scratch);
                const text::NumberResult number = text::parsePlainNumber(text);
                if (!number.ok()) {
                    error = where() + ", column " + std::string(kColumns[c]) + ": '" +
                            std::string(text.substr(0, 40)) + (text.size() > 40 ? "…" : "") + "' " +
                            std::string(text::describe(number.error));
                    return false;
                }
                values[c] = number.value;
            }
            auto [q, R, Ts] = values;
            if (options_.linearPower) q = volumetricPower(q, R);
            rows_.push_back({begin, block_.size(), crlf, q, R, Ts});
        }
        return true;
    }

    void solveBlock() {
        results_.resize(rows_.size());
        auto solveRange = [this](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) results_[i] = centerTemperature(rows_[i].q, rows_[i].R, rows_[i].Ts);
        };
        const std::size_t threads = std::max<std::size_t>(1, std::min<std::size_t>(options_.threads, rows_.size() / 1024));
        if (threads == 1) {
            solveRange(0, rows_.size());
            return;
        }
        std::vector<std::thread> workers;
        const std::size_t share = (rows_.size() + threads - 1) / threads;
        for (std::size_t t = 1; t < threads; ++t) {
            workers.emplace_back(solveRange, std::min(rows_.size(), t * share), std::min(rows_.size(), (t + 1) * share));
        }
        solveRange(0, share);
        for (std::thread& worker : workers) worker.join();
    }

    bool writeBlock(std::string& error) {
        const std::string_view text = block_;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            output_.append(text.substr(rows_[i].begin, rows_[i].end - rows_[i].begin));
            output_ += ',';
            if (results_[i]) text::appendShortest(output_, *results_[i]);
            output_ += rows_[i].crlf ? "\r\n" : "\n";
            if (output_.size() >= kOutputChunk && !flush(error)) return false;
        }
        return true;
    }

    bool flush(std::string& error) {
        const bool written = output_.empty() || std::fwrite(output_.data(), 1, output_.size(), out_) == output_.size();
        output_.clear();
        if (!written || std::fflush(out_) != 0) {
            error = std::string("cannot write the output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    RecordReader reader_;
    std::FILE* out_;
    BatchOptions options_;
    std::size_t columnCount_ = 0;
    std::array<std::size_t, 3> columns_{};
    std::string block_;
    std::vector<Row> rows_;
    std::vector<std::optional<double>> results_;
    std::vector<std::string_view> fields_;
    std::string output_;
};
}  // namespace

int runBatch(std::FILE* in, std::FILE* out, const BatchOptions& options, std::string& error) {
    error.clear();
    return Batch(in, out, options).run(error);
}

}  // namespace rodtemp::cli
