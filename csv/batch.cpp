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

#include "answer/reason_text.hpp"
#include "csv/columns.hpp"
#include "csv/crew.hpp"
#include "csv/fields.hpp"
#include "csv/output.hpp"
#include "csv/reader.hpp"
#include "csv/rows.hpp"
#include "csv/spreadsheet_file.hpp"
#include "csv/utf16.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/question.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/printable.hpp"
#include "text/quantity.hpp"

namespace rodtemp::csv {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How much of the input's start is enough to tell a workbook by.
constexpr std::size_t kSignatureBytes = 4096;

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
        rows_.options = options;
        columns_.linearPower = options.linearPower;
        columns_.findName = options.find;
    }

    BatchStatus run(BatchReport& report) {
        std::string header;
        if (!readHeader(header, report.failure)) return BatchStatus::Stopped;
        reader_.skipLines(options_.linesBefore);
        // JSON is UTF-8, whatever the input was.
        if (!options_.json) writer_.setEncoding(reader_.utf16());
        const Block& first = blocks_[0];
        if ((!options_.json &&
             !writer_.writeBlankLines(first.countedBlankLines, first.rows.front().crlf, report.failure)) ||
            !writer_.write(header, report.failure)) {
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
                report.failure = current->readError;
                std::fflush(out_);
                return BatchStatus::Stopped;
            }
            if (current->end == BlockEnd::InputEnded) break;
            // Everything read is answered before the next wait for input.
            const bool mayWait = current->end == BlockEnd::InputPaused;
            if (mayWait && !writer_.flush(report.failure)) return BatchStatus::Stopped;
            readBlock(*current, *current, mayWait);
        }
        return writer_.flush(report.failure) ? BatchStatus::Complete : BatchStatus::Stopped;
    }

private:
    bool readHeader(std::string& output, std::optional<BatchError>& error) {
        Block& block = blocks_[0];
        const BlockEnd end = reader_.read(block, block, true, 1);
        // A workbook read as text fails in any odd way: say what it is instead.
        if (auto spreadsheet = workbookKind(block.text(0, std::min(block.size, kSignatureBytes)))) {
            error = BatchError{.fault = BatchFault::workbook, .name = std::move(*spreadsheet)};
            return false;
        }
        if (end == BlockEnd::Failed) {
            error = block.readError;
            return false;
        }
        if (block.rows.empty()) {
            error = BatchError{.fault = BatchFault::emptyInput};
            return false;
        }
        const Record& record = block.rows.front();
        std::string_view names = block.text(record.recordBegin, record.end);
        if (const std::optional<std::size_t> at = text::firstNonUtf8Byte(names)) {
            error = BatchError{.fault = BatchFault::notUtf8,
                               .line = record.line,
                               .byte = *at + 1,
                               .value = static_cast<unsigned char>(names[*at])};
            return false;
        }
        if (names.starts_with(kByteOrderMark)) names.remove_prefix(kByteOrderMark.size());
        const auto fits = std::find_if(kSeparators.begin(), kSeparators.end(),
                                       [&](char separator) { return !columns_.find(names, separator); });
        if (fits == kSeparators.end()) {
            error = columns_.find(names, mostUsedSeparator(names));
            error->line = record.line;
            return false;
        }
        columns_.find(names, *fits);
        separator_ = *fits;
        // The question every row asks, without its numbers, as the engine sees it.
        if (const std::optional<QuestionProblem> problem = questionShapeProblem(rows_.questionOf({}))) {
            error = BatchError{.fault = BatchFault::question, .line = record.line, .detail = problemText(*problem)};
            return false;
        }
        // The classic question takes the lean road, with any conductivity
        // factor (the vector path takes one a rod); any other the general one.
        rows_.general = !columns_.classic() || options_.margin;
        const text::NumberCulture* culture = options_.culture;
        if (culture && separator_ == ',' && culture->decimalSeparator == ",") {
            error = BatchError{.fault = BatchFault::commaSeparator, .line = record.line, .name = culture->name};
            return false;
        }
        reader_.setSeparator(separator_);
        if (std::string clash = clashingColumn(); !clash.empty()) {
            error = BatchError{.fault = BatchFault::clashingColumn, .line = record.line, .name = clash};
            return false;
        }
        if (options_.json) {
            // JSON Lines have no header: its names key each row's object.
            std::vector<std::string_view> fields;
            splitFields(names, separator_, fields);
            std::string scratch;
            for (const std::string_view field : fields) rows_.headerNames.emplace_back(fieldValue(field, scratch));
            // A JSON object names each member once: two columns that are
            // not the question's, of one name, would give it twice.
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const std::string& name = rows_.headerNames[f];
                for (std::size_t g = 0; g < f; ++g) {
                    if (columns_.ofField[f] < 0 && columns_.ofField[g] < 0 && rows_.headerNames[g] == name) {
                        error = BatchError{.fault = BatchFault::repeatedJsonColumn,
                                           .line = record.line,
                                           .name = text::quotedShort(name)};
                        return false;
                    }
                }
            }
            output.clear();
            return true;
        }
        output.assign(block.text(record.begin, record.end));
        const auto column = [&](const char* name, const char* unit) {
            output += separator_;
            output += name;
            if (columns_.withUnits) output += std::string(" (") + unit + ")";
        };
        column(columns_.answerName(), text::baseUnitOf(columns_.answerQuantity()).data());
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
        const std::string text = std::string(columns_.answerName()) + "_text";
        const std::pair<std::string_view, bool> added[] = {{columns_.answerName(), true},
                                                           {"margin", margin},
                                                           {"ql_melt", margin},
                                                           {"ql_ratio", json && margin},
                                                           {"error", json || options_.keepGoing},
                                                           {"line", json},
                                                           {"find", json},
                                                           {"units", json},
                                                           {"reason", json},
                                                           {"message", json},
                                                           {"melts", json},
                                                           {"melting_point", json},
                                                           {"conductivity_factor", json},
                                                           {text, json && options_.culture}};
        for (const auto& [name, adds] : added) {
            if (adds && columns_.hasColumn(name)) return std::string(name);
        }
        // A chain's answer names its temperatures too; a column of one of
        // those names that the question does not read would share it.
        if (json && columns_.chain) {
            for (const std::string_view node : {"Tco", "Tci", "Ts"}) {
                for (std::size_t f = 0; f < columns_.names.size(); ++f) {
                    if (columns_.ofField[f] < 0 && columns_.names[f] == node) return std::string(node);
                }
            }
        }
        return {};
    }

    // Reads records until the block is full, the input ends, or, unless
    // `mayWait` and the block is still empty, no line has come in yet.
    void readBlock(Block& block, Block& previous, bool mayWait) {
        block.end = reader_.read(block, previous, mayWait, kBlockRows);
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
            piece.error.reset();
            piece.meltingRows = 0;
            piece.badRows = 0;
            piece.rows = 0;
            const std::size_t last = std::min(block.rows.size(), (p + 1) * rowsPerPiece_);
            rows_.write(block, p * rowsPerPiece_, last, piece);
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
                !writer_.writeBlankLines(piece.blankLines, piece.blankCrlf, report.failure)) {
                return false;
            }
            if (!writer_.write(piece.output.text(), report.failure)) return false;
            if (piece.meltingRows > 0 && report.meltingRows == 0) report.firstMeltingLine = piece.firstMeltingLine;
            report.meltingRows += piece.meltingRows;
            if (piece.badRows > 0 && report.badRows == 0) report.firstBadLine = piece.firstBadLine;
            report.badRows += piece.badRows;
            rowsDone_ += piece.rows;
            if (piece.error) {
                report.failure = piece.error;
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
    RowWriter rows_;  // the header's columns and separator with the options
    BatchColumns& columns_ = rows_.columns;
    char& separator_ = rows_.separator;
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

}  // namespace rodtemp::csv