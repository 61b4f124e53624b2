// The batch pipeline: blocks of records read, solved by the crew in pieces,
// and written in order.
#include "batch.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/crew.hpp"
#include "cli/csv_fields.hpp"
#include "cli/csv_reader.hpp"
#include "cli/json_output.hpp"
#include "cli/message.hpp"
#include "cli/utf16.hpp"
#include "numeric/center_temperature.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"

namespace rodtemp::cli {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 3> kColumns{"q", "R", "Ts"};

std::string onLine(long line) { return "line " + std::to_string(line); }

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
    // Empty lines before the output, for a run of blank lines that was
    // counted rather than held, each ending in CRLF or not.
    long blankLines = 0;
    bool blankCrlf = false;
    OutputBuffer output;
    std::string error;
    std::uint64_t meltingRows = 0;
    long firstMeltingLine = 0;
    std::uint64_t badRows = 0;  // with keepGoing
    long firstBadLine = 0;
    std::size_t rows = 0;  // rows solved
    // Working space, kept from block to block.
    std::vector<std::string_view> fields;
    std::string unquoted;
    std::string number;
    std::string shown;
    std::string json;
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
        if (!readHeader(header, report.error)) return BatchStatus::Stopped;
        const Block& first = blocks_[0];
        if ((!options_.json && !writeBlankLines(first.countedBlankLines, first.rows.front().crlf, report.error)) ||
            !write(header, report.error)) {
            return BatchStatus::Stopped;
        }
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
        if (options_.json) {
            // JSON Lines have no header: its names key each row's object.
            std::vector<std::string_view> fields;
            splitFields(names, separator_, fields);
            std::string scratch;
            for (const std::string_view field : fields) headerNames_.emplace_back(fieldValue(field, scratch));
            output.clear();
            return true;
        }
        output.assign(block.text(record.begin, record.end));
        output += separator_;
        output += withUnits_ ? "Tc (°C)" : "Tc";
        if (options_.keepGoing) {
            output += separator_;
            output += "error";
        }
        output += record.crlf ? "\r\n" : "\n";
        return true;
    }

    // Finds the columns q, R and Ts among the header's fields split by
    // `separator`, names matched in any case, each with an optional unit in
    // brackets; says what is wrong when they are not there once each.
    std::string findColumns(std::string_view header, char separator) {
        std::vector<std::string_view> fields;
        if (!splitFields(header, separator, fields)) return "malformed quoting in the header";
        columnCount_ = fields.size();
        fieldColumn_.assign(fields.size(), -1);
        withUnits_ = false;
        std::string scratch;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            std::size_t found = 0;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const auto [name, unit] = nameAndUnit(fieldValue(fields[f], scratch));
                if (!sameName(name, kColumns[c])) continue;
                if (!unit.empty() && !text::isUnitOf(unit, quantityOf(c))) {
                    return "the column '" + std::string(kColumns[c]) + "' is in " + quotedShort(unit) +
                           ", no unit of " + std::string(text::nameOf(quantityOf(c))) + " (" +
                           std::string(text::unitsOf(quantityOf(c))) + ")";
                }
                ++found;
                columns_[c] = f;
                fieldColumn_[f] = static_cast<int>(c);
                units_[c].assign(unit);
                withUnits_ = withUnits_ || !unit.empty();
            }
            if (found != 1) {
                return "the header " + std::string(found == 0 ? "has no" : "repeats the") + " column '" +
                       std::string(kColumns[c]) +
                       "' (it must name q, R and Ts, separated by commas, semicolons or tabs)";
            }
        }
        return {};
    }

    text::Quantity quantityOf(std::size_t column) const {
        constexpr std::array<text::Quantity, 3> kQuantities{text::Quantity::powerDensity, text::Quantity::length,
                                                            text::Quantity::temperature};
        return column == 0 && options_.linearPower ? text::Quantity::linearPower : kQuantities[column];
    }

    // "R [mm]" → {"R", "mm"}; "Ts (K)" → {"Ts", "K"}; "q" → {"q", ""}.
    static std::pair<std::string_view, std::string_view> nameAndUnit(std::string_view text) {
        auto trim = [](std::string_view t) {
            while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
            return t;
        };
        text = trim(text);
        if (text.size() > 2 && (text.back() == ')' || text.back() == ']')) {
            const std::size_t open = text.rfind(text.back() == ')' ? '(' : '[');
            if (open != std::string_view::npos && open > 0) {
                return {trim(text.substr(0, open)), trim(text.substr(open + 1, text.size() - open - 2))};
            }
        }
        return {text, {}};
    }

    static bool sameName(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
               });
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
                !units_[c].empty() ? text::parseInUnit(text, units_[c], quantityOf(c), culture, piece.number)
                : culture          ? text::parseNumber(text, *culture, piece.number)
                                   : text::parsePlainNumber(text);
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
        if (options_.json) return processRowAsJson(block, row, piece);
        const std::string_view record = block.text(row.recordBegin, row.end);
        const text::NumberCulture* culture = options_.culture;
        std::array<double, 3> values{};
        const bool plain = !culture && !withUnits_ && !row.quoted && readPlainRow(record, values);
        ++piece.rows;
        if (!plain && !readRow(record, row, piece, values)) {
            if (!options_.keepGoing) return false;
            writeUnreadRow(block, row, piece);
            return true;
        }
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
        if (options_.keepGoing) *out++ = separator_;  // and no error
        if (row.crlf) *out++ = '\r';
        *out++ = '\n';
        piece.output.commit(out);
        return true;
    }

    // One row to one line of JSON (a bad one too, with keepGoing).
    bool processRowAsJson(const Block& block, const Record& row, Piece& piece) const {
        ++piece.rows;
        std::array<double, 3> values{};
        const bool read = readRow(block.text(row.recordBegin, row.end), row, piece, values);
        if (!read && !options_.keepGoing) return false;
        std::vector<std::string> unquoted;
        std::vector<std::string_view> texts;
        for (const std::string_view field : piece.fields) unquoted.emplace_back(fieldValue(field, piece.unquoted));
        texts.assign(unquoted.begin(), unquoted.end());
        BatchRow json{
            row.line, &headerNames_, &texts, &fieldColumn_, read ? &values : nullptr, options_.linearPower, {}, {}};
        if (read) {
            const auto [q, R, Ts] = values;
            json.Tc = options_.linearPower ? centerTemperatureFromLinearPower(q, R, Ts)
                                           : options_.centerTemperature(q, R, Ts);
            if (json.Tc && fuelWouldMelt(*json.Tc, Ts) && piece.meltingRows++ == 0) {
                piece.firstMeltingLine = row.line;
            }
        } else {
            if (piece.badRows++ == 0) piece.firstBadLine = row.line;
            json.error = piece.error;
        }
        piece.json.clear();
        appendBatchRowJson(piece.json, json);
        piece.error.clear();
        char* out = piece.output.room(piece.json.size());
        piece.output.commit(std::copy(piece.json.begin(), piece.json.end(), out));
        return true;
    }

    // A row that could not be read, with keepGoing: as it came, no Tc, and
    // its message quoted in the column error.
    void writeUnreadRow(const Block& block, const Record& row, Piece& piece) const {
        if (piece.badRows++ == 0) piece.firstBadLine = row.line;
        const std::string_view line = block.text(row.begin, row.end);
        std::string field = "\"";
        for (const char c : piece.error) field += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
        field += '"';
        piece.error.clear();
        char* out = piece.output.room(line.size() + 2 + field.size() + 2);
        out = std::copy(line.begin(), line.end(), out);
        *out++ = separator_;
        *out++ = separator_;
        out = std::copy(field.begin(), field.end(), out);
        if (row.crlf) *out++ = '\r';
        *out++ = '\n';
        piece.output.commit(out);
    }

    // Cuts the block's rows into consecutive pieces and starts the crew on
    // them; how many pieces there are. Whoever is free takes the next piece,
    // so that no thread waits while another has a backlog.
    std::size_t startBlock(const Block& block, std::vector<Piece>& pieces) {
        const std::size_t count = std::max<std::size_t>(1, (block.rows.size() + rowsPerPiece_ - 1) / rowsPerPiece_);
        if (pieces.size() < count) pieces.resize(count);
        pieces[0].blankLines = block.countedBlankLines;
        pieces[0].blankCrlf = !block.rows.empty() && block.rows.front().crlf;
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
            piece.badRows = 0;
            piece.rows = 0;
            const std::size_t last = std::min(block.rows.size(), (p + 1) * rowsPerPiece_);
            for (std::size_t i = p * rowsPerPiece_; i < last; ++i) {
                if (!processRow(block, block.rows[i], piece)) break;
            }
        }
    }

    // Writes the first `count` pieces in order up to the first bad row. The
    // rows written before it count among the melting ones, its own piece's
    // too.
    bool writePieces(const std::vector<Piece>& pieces, std::size_t count, BatchReport& report) {
        const ProgressOnReturn progress{*this};
        for (std::size_t p = 0; p < count; ++p) {
            const Piece& piece = pieces[p];
            // Blank lines go out only before a row that does (not before a
            // bad first row).
            const bool rowWritten = !piece.output.text().empty();
            if (rowWritten && !options_.json && !writeBlankLines(piece.blankLines, piece.blankCrlf, report.error)) {
                return false;
            }
            if (!write(piece.output.text(), report.error)) return false;
            if (piece.meltingRows > 0 && report.meltingRows == 0) report.firstMeltingLine = piece.firstMeltingLine;
            report.meltingRows += piece.meltingRows;
            if (piece.badRows > 0 && report.badRows == 0) report.firstBadLine = piece.firstBadLine;
            report.badRows += piece.badRows;
            rowsDone_ += piece.rows;
            if (!piece.error.empty()) {
                report.error = piece.error;
                std::fflush(out_);
                return false;
            }
        }
        return true;
    }

    // Writes `count` empty lines, a few kilobytes at a time.
    bool writeBlankLines(long count, bool crlf, std::string& error) {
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

    // Writes UTF-8 text, as UTF-16 when that is what the input was.
    bool write(std::string_view text, std::string& error) {
        // A piece with no output (no rows, or a bad first row) has never had
        // a buffer: its text starts at a null pointer, which fwrite may not
        // be given even for no bytes.
        if (text.empty()) return true;
        // JSON is UTF-8, whatever the input was.
        if (const std::optional<ByteOrder> order = reader_.utf16(); order && !options_.json) {
            return writeUtf16(text, *order, error);
        }
        if (std::fwrite(text.data(), 1, text.size(), out_) == text.size()) return true;
        error = writeFailure(errno);
        return false;
    }

    // Writes UTF-8 text as UTF-16, in parts of at most kUtf16Part bytes cut
    // between characters.
    bool writeUtf16(std::string_view text, ByteOrder order, std::string& error) {
        constexpr std::size_t kUtf16Part = std::size_t{64} << 10;
        while (!text.empty()) {
            std::size_t cut = std::min(text.size(), kUtf16Part);
            while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            if (cut == 0) cut = std::min(text.size(), kUtf16Part);
            encoded_.clear();
            appendUtf16(text.substr(0, cut), order, encoded_);
            if (std::fwrite(encoded_.data(), 1, encoded_.size(), out_) != encoded_.size()) {
                error = writeFailure(errno);
                return false;
            }
            text.remove_prefix(cut);
        }
        return true;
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
    std::array<std::string, 3> units_;  // of q, R and Ts as the header gives them; empty for none
    bool withUnits_ = false;
    std::vector<int> fieldColumn_;          // the column of q, R, Ts a field holds, or −1
    std::vector<std::string> headerNames_;  // for JSON
    std::array<Block, 2> blocks_;
    std::array<std::vector<Piece>, 2> pieces_;  // one block's solved while the other's are written
    std::atomic<std::size_t> nextPiece_{0};
    Crew crew_;
    std::string encoded_;  // UTF-16 on its way out

    // How far the run has come, on its own line of the progress stream.
    using Clock = std::chrono::steady_clock;
    std::uint64_t rowsDone_ = 0;
    Clock::time_point started_ = Clock::now();
    Clock::time_point lastProgress_ = started_;
    bool progressShown_ = false;

public:
    void showProgress(bool last) {
        if (!options_.progress) return;
        const Clock::time_point now = Clock::now();
        if (!last && now - lastProgress_ < std::chrono::duration<double>(options_.progressSeconds)) return;
        if (last && !progressShown_) return;
        lastProgress_ = now;
        progressShown_ = true;
        const double seconds = std::chrono::duration<double>(now - started_).count();
        std::fprintf(options_.progress, "\rrodtemp-cli: %llu rows, %.2f M rows/s%s",
                     static_cast<unsigned long long>(rowsDone_), seconds > 0 ? rowsDone_ / seconds * 1e-6 : 0.0,
                     last ? "\n" : "");
        std::fflush(options_.progress);
    }

private:
    // Shows the progress when a round's pieces have been written.
    struct ProgressOnReturn {
        Batch& batch;
        ~ProgressOnReturn() { batch.showProgress(false); }
    };
};
}  // namespace

BatchStatus runBatch(int in, std::FILE* out, const BatchOptions& options, BatchReport& report) {
    report = {};
    Batch batch(in, out, options);
    const BatchStatus status = batch.run(report);
    batch.showProgress(true);  // the line ends before any message after it
    return status;
}

}  // namespace rodtemp::cli