#pragma once
// A block's rows turned into output text, a piece of them at a time: each
// row read by the header's columns, its question answered by the core, and
// the row written back with its answer (or as a line of JSON); a bad row
// stops its piece or, with keepGoing, is written with its error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csv/batch.hpp"
#include "csv/columns.hpp"
#include "csv/output.hpp"
#include "csv/reader.hpp"
#include "numeric/question/question.hpp"

namespace rodtemp::csv {

// A piece of a block's rows turned into output, the first row among them
// that failed, if any, and the rows whose fuel would melt.
struct Piece {
    // Empty lines before the output, for a run of blank lines that was
    // counted rather than held, each ending in CRLF or not.
    long blankLines = 0;
    bool blankCrlf = false;
    OutputBuffer output;
    std::optional<BatchError> error;
    std::uint64_t meltingRows = 0;
    long firstMeltingLine = 0;
    std::uint64_t badRows = 0;  // with keepGoing
    long firstBadLine = 0;
    std::size_t rows = 0;  // rows solved
    // Working space, kept from block to block.
    RowScratch scratch;
    std::string shown;
    std::string json;
    std::string said;  // a row's error in words, for its JSON
    // Rows read and not yet solved: their indices in the block, their
    // numbers, and then their centre temperatures.
    std::vector<std::size_t> rowsRead;
    std::vector<double> q, R, Ts, Tc, factors;
};

// What every row of a run shares, set once the header is read, and the
// rows of a piece written by it.
class RowWriter {
public:
    BatchOptions options;
    BatchColumns columns;
    char separator = ',';
    bool general = false;                  // not the classic question on the lean road
    std::vector<std::string> headerNames;  // for JSON

    // Rows [first, last) of the block into the piece's output; stops at a
    // bad row with the piece's error set (unless keepGoing).
    void write(const Block& block, std::size_t first, std::size_t last, Piece& piece) const;

    // A row's knowns as a question, with the run's settings.
    Question questionOf(const RowValues& values) const;

private:
    // One row to output text; false with the piece's error set when the row is bad.
    bool processRow(const Block& block, const Record& row, Piece& piece) const;

    // A row's q, R and Ts; false with the piece's error set when they cannot
    // be read.
    bool readValues(const Block& block, const Record& row, Piece& piece, RowValues& values) const;

    // A row that failed is said to be in another encoding when it is.
    static void explainEncoding(long line, std::string_view record, std::optional<BatchError>& error);

    // A row read, with its centre temperature, to output text.
    void writeRow(const Block& block, const Record& row, Piece& piece, double q, double R, double Ts,
                  std::optional<double> Tc) const;

    // Whether rows are solved many at a time by centerTemperatures: CSV out,
    // the classic question with a volumetric source and the model's own
    // conductivity, and the core's own centre temperature (not a benchmark's
    // stand-in).
    bool solvesManyAtOnce() const;

    // Rows [first, last) of the block as processRow would turn them out, one
    // by one, but each run of rows read solved in one call; false with the
    // piece's error set at a bad row.
    bool processRows(const Block& block, std::size_t first, std::size_t last, Piece& piece) const;

    // One row to one line of JSON (a bad one too, with keepGoing).
    bool processRowAsJson(const Block& block, const Record& row, Piece& piece) const;

    // Whether a row's chain is a rod (the pellet's rows are checked by the
    // answer); false with `error` set, in the engine's words, when not.
    bool isRod(const Question& question, long line, std::optional<BatchError>& error) const;

    // A row of any question (false with the piece's error set when its
    // chain is no rod): as it came, the answer (empty for none), the
    // margin's columns, and the line end.
    bool writeAnswer(const Block& block, const Record& row, const RowValues& values, Piece& piece) const;

    // A row that could not be read, with keepGoing: as it came, no Tc, and
    // its message quoted in the column error.
    void writeUnreadRow(const Block& block, const Record& row, Piece& piece) const;

    // A bad row's text (and the blank lines before it) with the header's
    // number of fields, so that nothing stands under a column not its own:
    // as it came when it has them, else its first fields, padded with empty
    // ones; all empty when its fields cannot be told apart.
    std::string_view shapedAsTheHeader(const Block& block, const Record& row, Piece& piece) const;
};

}  // namespace rodtemp::csv
