// The batch pipeline: blocks of records read, solved by the crew in pieces,
// and written in order.
#include "batch.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/batch_columns.hpp"
#include "cli/batch_output.hpp"
#include "cli/crew.hpp"
#include "cli/csv_fields.hpp"
#include "cli/csv_reader.hpp"
#include "cli/json_output.hpp"
#include "cli/message.hpp"
#include "cli/spreadsheet_file.hpp"
#include "cli/utf16.hpp"
#include "numeric/center_temperature.hpp"
#include "numeric/center_temperatures.hpp"
#include "numeric/unknowns.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"

namespace rodtemp::cli {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How much of the input's start is enough to tell a workbook by.
constexpr std::size_t kSignatureBytes = 4096;

std::string onLine(long line) { return "line " + std::to_string(line); }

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
    RowScratch scratch;
    std::string shown;
    std::string json;
    // Rows read and not yet solved: their indices in the block, their
    // numbers, and then their centre temperatures.
    std::vector<std::size_t> rowsRead;
    std::vector<double> q, R, Ts, Tc;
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
          crew_(std::max(1u, options.threads) - 1) {
        columns_.linearPower = options.linearPower;
        columns_.findName = options.find;
        columns_.decimalCommaHint = options.decimalCommaHint;
    }

    BatchStatus run(BatchReport& report) {
        std::string header;
        if (!readHeader(header, report.error)) return BatchStatus::Stopped;
        // JSON is UTF-8, whatever the input was.
        if (!options_.json) writer_.setEncoding(reader_.utf16());
        const Block& first = blocks_[0];
        if ((!options_.json &&
             !writer_.writeBlankLines(first.countedBlankLines, first.rows.front().crlf, report.error)) ||
            !writer_.write(header, report.error)) {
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
            if (mayWait && !writer_.flush(report.error)) return BatchStatus::Stopped;
            readBlock(*current, *current, mayWait);
        }
        return writer_.flush(report.error) ? BatchStatus::Complete : BatchStatus::Stopped;
    }

private:
    bool readHeader(std::string& output, std::string& error) {
        Block& block = blocks_[0];
        const BlockEnd end = reader_.read(block, block, true, 1);
        // A workbook read as text fails in any odd way: say what it is instead.
        if (auto spreadsheet = spreadsheetMessage(block.text(0, std::min(block.size, kSignatureBytes)))) {
            error = std::move(*spreadsheet);
            return false;
        }
        if (end == BlockEnd::Failed) {
            error = block.readError;
            return false;
        }
        if (block.rows.empty()) {
            error = "empty input: expected a header row naming the columns q, R and Ts";
            return false;
        }
        const Record& record = block.rows.front();
        std::string_view names = block.text(record.recordBegin, record.end);
        if (const std::optional<std::size_t> at = firstNonUtf8Byte(names)) {
            error = notUtf8Message(record.line, *at + 1, static_cast<unsigned char>(names[*at]));
            return false;
        }
        if (names.starts_with(kByteOrderMark)) names.remove_prefix(kByteOrderMark.size());
        const auto fits = std::find_if(kSeparators.begin(), kSeparators.end(),
                                       [&](char separator) { return columns_.find(names, separator).empty(); });
        if (fits == kSeparators.end()) {
            error = onLine(record.line) + ": " + columns_.find(names, mostUsedSeparator(names));
            return false;
        }
        columns_.find(names, *fits);
        separator_ = *fits;
        if (options_.margin && columns_.unknown == Unknown::Ts) {
            error = onLine(record.line) +
                    ": --margin: the margin is measured from a known surface temperature, and Ts is the unknown";
            return false;
        }
        // The classic question with the model's own conductivity takes the
        // lean road; any other the general one.
        general_ = !columns_.classic() || options_.settings.conductivityFactor != 1 || options_.margin;
        const text::NumberCulture* culture = options_.culture;
        if (culture && separator_ == ',' && culture->decimalSeparator == ",") {
            error = onLine(record.line) + ": the columns are separated by commas, and in " + culture->name +
                    " the comma is the decimal separator; separate the columns with ';'";
            return false;
        }
        reader_.setSeparator(separator_);
        if (std::string clash = clashingColumn(); !clash.empty()) {
            error = onLine(record.line) + ": the header already has a column '" + clash +
                    "', a name the output adds; rename or remove that column";
            return false;
        }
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
        const auto column = [&](const char* name, const char* unit) {
            output += separator_;
            output += name;
            if (columns_.withUnits) output += std::string(" (") + unit + ")";
        };
        const Unknown unknown = columns_.unknown;
        column(nameOf(unknown), unknown == Unknown::q ? "W/m³" : unitOf(unknown));
        if (options_.margin) {
            column("margin", "°C");
            column("ql_melt", "W/m");
        }
        if (options_.keepGoing) {
            output += separator_;
            output += "error";
        }
        output += record.crlf ? "\r\n" : "\n";
        return true;
    }

    // A name of the header that the output adds too, so that two columns (or
    // two keys of a JSON object) would share it; empty when there is none.
    std::string clashingColumn() const {
        const bool json = options_.json, margin = options_.margin;
        const std::pair<const char*, bool> added[] = {{nameOf(columns_.unknown), true},
                                                      {"margin", margin},
                                                      {"ql_melt", margin},
                                                      {"error", json || options_.keepGoing},
                                                      {"line", json},
                                                      {"melts", json},
                                                      {"reason", json}};
        for (const auto& [name, adds] : added) {
            if (adds && columns_.hasColumn(name)) return name;
        }
        return {};
    }

    // Reads records until the block is full, the input ends, or, unless
    // `mayWait` and the block is still empty, no line has come in yet.
    void readBlock(Block& block, Block& previous, bool mayWait) {
        block.end = reader_.read(block, previous, mayWait, kBlockRows);
    }

    // One row to output text; false with the piece's error set when the row is bad.
    bool processRow(const Block& block, const Record& row, Piece& piece) const {
        if (options_.json) return processRowAsJson(block, row, piece);
        ++piece.rows;
        std::array<double, 3> values{};
        if (!readValues(block, row, piece, values)) {
            if (!options_.keepGoing) return false;
            writeUnreadRow(block, row, piece);
            return true;
        }
        if (general_) return writeAnswer(block, row, values, piece);
        auto [q, R, Ts] = values;
        writeRow(block, row, piece, q, R, Ts,
                 columns_.linearSource() ? centerTemperatureFromLinearPower(q, R, Ts)
                                         : options_.centerTemperature(q, R, Ts));
        return true;
    }

    // A row's q, R and Ts; false with the piece's error set when they cannot
    // be read.
    bool readValues(const Block& block, const Record& row, Piece& piece, std::array<double, 3>& values) const {
        const std::string_view record = block.text(row.recordBegin, row.end);
        const text::NumberCulture* culture = options_.culture;
        const bool plain = !culture && !columns_.withUnits && !row.quoted && columns_.readPlainRow(record, values);
        if (plain || columns_.readRow(record, row.line, culture, piece.scratch, values, piece.error)) return true;
        explainEncoding(row.line, record, piece.error);
        return false;
    }

    // A row that failed is said to be in another encoding when it is.
    static void explainEncoding(long line, std::string_view record, std::string& error) {
        if (const std::optional<std::size_t> at = firstNonUtf8Byte(record)) {
            error = notUtf8Message(line, *at + 1, static_cast<unsigned char>(record[*at]));
        }
    }

    // A row read, with its centre temperature, to output text.
    void writeRow(const Block& block, const Record& row, Piece& piece, double q, double R, double Ts,
                  std::optional<double> Tc) const {
        const text::NumberCulture* culture = options_.culture;
        if (Tc && culture) {
            // The exact root's own 15 digits, as the window shows them.
            const Decimal shown = exactTemperatureDigits({q, R, Ts, 0, columns_.linearSource()}, *Tc, 15);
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
            if (fuelWouldMelt(*Tc, Ts, options_.settings.meltingPoint) && piece.meltingRows++ == 0) {
                piece.firstMeltingLine = row.line;
            }
        }
        if (options_.keepGoing) *out++ = separator_;  // and no error
        if (row.crlf) *out++ = '\r';
        *out++ = '\n';
        piece.output.commit(out);
    }

    // Whether rows are solved many at a time by centerTemperatures: CSV out,
    // the classic question with a volumetric source and the model's own
    // conductivity, and the core's own centre temperature (not a benchmark's
    // stand-in).
    bool solvesManyAtOnce() const {
        return !options_.json && !general_ && !columns_.linearSource() &&
               options_.centerTemperature == &rodtemp::centerTemperature;
    }

    // Rows [first, last) of the block as processRow would turn them out, one
    // by one, but each run of rows read solved in one call; false with the
    // piece's error set at a bad row.
    bool processRows(const Block& block, std::size_t first, std::size_t last, Piece& piece) const {
        std::vector<std::size_t>& rows = piece.rowsRead;
        rows.clear();
        piece.q.clear();
        piece.R.clear();
        piece.Ts.clear();
        // Solves and writes the rows read so far.
        auto writeRowsRead = [&] {
            piece.Tc.resize(rows.size());
            centerTemperatures(piece.q, piece.R, piece.Ts, piece.Tc);
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const double Tc = piece.Tc[k];
                writeRow(block, block.rows[rows[k]], piece, piece.q[k], piece.R[k], piece.Ts[k],
                         std::isnan(Tc) ? std::nullopt : std::optional<double>(Tc));
            }
            rows.clear();
            piece.q.clear();
            piece.R.clear();
            piece.Ts.clear();
        };
        for (std::size_t i = first; i < last; ++i) {
            ++piece.rows;
            std::array<double, 3> values{};
            if (!readValues(block, block.rows[i], piece, values)) {
                writeRowsRead();
                if (!options_.keepGoing) return false;
                writeUnreadRow(block, block.rows[i], piece);
                continue;
            }
            rows.push_back(i);
            piece.q.push_back(values[0]);
            piece.R.push_back(values[1]);
            piece.Ts.push_back(values[2]);
        }
        writeRowsRead();
        return true;
    }

    // One row to one line of JSON (a bad one too, with keepGoing).
    bool processRowAsJson(const Block& block, const Record& row, Piece& piece) const {
        ++piece.rows;
        std::array<double, 3> values{};
        const bool read = columns_.readRow(block.text(row.recordBegin, row.end), row.line, options_.culture,
                                           piece.scratch, values, piece.error);
        if (!read) explainEncoding(row.line, block.text(row.recordBegin, row.end), piece.error);
        if (!read && !options_.keepGoing) return false;
        std::vector<std::string> unquoted;
        std::vector<std::string_view> texts;
        for (const std::string_view field : piece.scratch.fields) {
            unquoted.emplace_back(fieldValue(field, piece.scratch.unquoted));
        }
        texts.assign(unquoted.begin(), unquoted.end());
        BatchRow json;
        json.line = row.line;
        json.names = &headerNames_;
        json.texts = &texts;
        json.columns = &columns_.ofField;
        json.known = &columns_.known;
        json.values = read ? &values : nullptr;
        json.find = columns_.unknown;
        json.withMargin = options_.margin;
        if (read) {
            const Solved solved = solveRow(values);
            json.answer = solved.answer.value;
            json.reason = solved.answer.reason;
            json.melts = solved.melts;
            json.margin = solved.margin;
            json.meltingPower = solved.meltingPower;
            if (solved.melts && piece.meltingRows++ == 0) piece.firstMeltingLine = row.line;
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

    // A row's knowns as a question.
    std::pair<Given, Values> questionOf(const std::array<double, 3>& values) const {
        std::pair<Given, Values> question{};
        for (std::size_t c = 0; c < columns_.knownCount; ++c) {
            question.first[indexOf(columns_.known[c])] = true;
            question.second[indexOf(columns_.known[c])] = values[c];
        }
        return question;
    }

    // A row's question, answered.
    struct Solved {
        Answer answer;
        bool melts = false;
        std::optional<Margin> margin;
        std::optional<double> meltingPower;
    };
    Solved solveRow(const std::array<double, 3>& values) const {
        auto [given, v] = questionOf(values);
        const Unknown find = columns_.unknown;
        const double s = options_.settings.conductivityFactor, Tm = options_.settings.meltingPoint;
        Solved solved{solve(find, given, v, s), false, std::nullopt, std::nullopt};
        if (!solved.answer.value) return solved;
        v[indexOf(find)] = *solved.answer.value;
        const double Tc = v[indexOf(Unknown::Tc)], Ts = v[indexOf(Unknown::Ts)];
        solved.melts = meltsAt(find, Tc, Ts, Tm);
        if (options_.margin) {
            solved.margin = marginOfAnswer(find, given, v, Tm, s);
            solved.meltingPower = meltingLinearPower(Ts, Tm, s);
        }
        return solved;
    }

    // A row of any question: as it came, the answer (empty for none), the
    // margin's columns, and the line end.
    bool writeAnswer(const Block& block, const Record& row, const std::array<double, 3>& values, Piece& piece) const {
        const Solved solved = solveRow(values);
        const text::NumberCulture* culture = options_.culture;
        std::string& text = piece.shown;
        text.assign(block.text(row.begin, row.end));
        text += separator_;
        const auto number = [&](double v) {
            if (culture) {
                text += text::formatNumber(v, *culture);
            } else {
                text::appendShortest(text, v);
            }
        };
        if (const std::optional<double> answer = solved.answer.value) {
            if (culture) {
                const auto [given, v] = questionOf(values);
                const Decimal shown =
                    answerDigits(columns_.unknown, given, v, *answer, 15, options_.settings.conductivityFactor);
                text::appendNumber(text, shown.negative, shown.digits, shown.exponent, *culture);
            } else {
                text::appendShortest(text, *answer);
            }
            if (solved.melts && piece.meltingRows++ == 0) piece.firstMeltingLine = row.line;
        }
        if (options_.margin) {
            text += separator_;
            if (solved.margin) number(solved.margin->toMelting);
            text += separator_;
            if (solved.margin && solved.meltingPower) number(*solved.meltingPower);
        }
        if (options_.keepGoing) text += separator_;  // and no error
        text += row.crlf ? "\r\n" : "\n";
        char* out = piece.output.room(text.size());
        piece.output.commit(std::copy(text.begin(), text.end(), out));
        return true;
    }

    // A row that could not be read, with keepGoing: as it came, no Tc, and
    // its message quoted in the column error.
    void writeUnreadRow(const Block& block, const Record& row, Piece& piece) const {
        if (piece.badRows++ == 0) piece.firstBadLine = row.line;
        const std::string_view line = shapedAsTheHeader(block, row, piece);
        std::string field = "\"";
        for (const char c : piece.error) field += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
        field += '"';
        piece.error.clear();
        char* out = piece.output.room(line.size() + 4 + field.size() + 2);
        out = std::copy(line.begin(), line.end(), out);
        *out++ = separator_;
        if (options_.margin) {
            *out++ = separator_;
            *out++ = separator_;
        }
        *out++ = separator_;
        out = std::copy(field.begin(), field.end(), out);
        if (row.crlf) *out++ = '\r';
        *out++ = '\n';
        piece.output.commit(out);
    }

    // A bad row's text (and the blank lines before it) with the header's
    // number of fields, so that nothing stands under a column not its own:
    // as it came when it has them, else its first fields, padded with empty
    // ones; all empty when its fields cannot be told apart.
    std::string_view shapedAsTheHeader(const Block& block, const Record& row, Piece& piece) const {
        const std::string_view line = block.text(row.begin, row.end);
        std::vector<std::string_view>& fields = piece.scratch.fields;
        const bool split = splitFields(block.text(row.recordBegin, row.end), separator_, fields);
        if (split && fields.size() == columns_.count) return line;
        if (!split) fields.clear();
        std::string& shaped = piece.scratch.unquoted;
        shaped.assign(block.text(row.begin, row.recordBegin));
        for (std::size_t f = 0; f < columns_.count; ++f) {
            if (f > 0) shaped += separator_;
            if (f < fields.size()) shaped += fields[f];
        }
        return shaped;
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
            if (solvesManyAtOnce()) {
                processRows(block, p * rowsPerPiece_, last, piece);
                continue;
            }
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
            if (rowWritten && !options_.json &&
                !writer_.writeBlankLines(piece.blankLines, piece.blankCrlf, report.error)) {
                return false;
            }
            if (!writer_.write(piece.output.text(), report.error)) return false;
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

    BlockReader reader_;
    std::FILE* out_;
    BatchWriter writer_{out_};
    BatchOptions options_;
    std::size_t rowsPerPiece_;
    char separator_ = ',';
    BatchColumns columns_;
    bool general_ = false;
    std::vector<std::string> headerNames_;  // for JSON
    std::array<Block, 2> blocks_;
    std::array<std::vector<Piece>, 2> pieces_;  // one block's solved while the other's are written
    std::atomic<std::size_t> nextPiece_{0};
    Crew crew_;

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