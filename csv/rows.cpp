// A block's rows turned into output text (rows.hpp).
#include "rows.hpp"

#include <algorithm>
#include <cmath>

#include "answer/answer_text.hpp"
#include "answer/reason_text.hpp"
#include "csv/fields.hpp"
#include "csv/row_json.hpp"
#include "csv/spreadsheet_file.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/printable.hpp"

namespace rodtemp::csv {

void RowWriter::write(const Block& block, std::size_t first, std::size_t last, Piece& piece) const {
    if (solvesManyAtOnce()) {
        processRows(block, first, last, piece);
        return;
    }
    for (std::size_t i = first; i < last; ++i) {
        if (!processRow(block, block.rows[i], piece)) break;
    }
}

// One row to output text; false with the piece's error set when the row is bad.
bool RowWriter::processRow(const Block& block, const Record& row, Piece& piece) const {
    if (options.json) return processRowAsJson(block, row, piece);
    ++piece.rows;
    RowValues values{};
    if (!readValues(block, row, piece, values)) {
        if (!options.keepGoing) return false;
        writeUnreadRow(block, row, piece);
        return true;
    }
    if (general) {
        if (writeAnswer(block, row, values, piece)) return true;
        if (!options.keepGoing) return false;
        writeUnreadRow(block, row, piece);
        return true;
    }
    const double q = values[0], R = values[1], Ts = values[2];
    const double s = options.settings.conductivityFactor;
    writeRow(block, row, piece, q, R, Ts,
             s != 1                   ? exactTemperature({q, R, Ts, 0, columns.linearSource(), s})
             : columns.linearSource() ? centerTemperatureFromLinearPower(q, R, Ts)
                                      : options.centerTemperature(q, R, Ts));
    return true;
}

// A row's q, R and Ts; false with the piece's error set when they cannot
// be read.
bool RowWriter::readValues(const Block& block, const Record& row, Piece& piece, RowValues& values) const {
    const std::string_view record = block.text(row.recordBegin, row.end);
    const text::NumberCulture* culture = options.culture;
    const bool plain = !culture && !columns.withUnits && !row.quoted && columns.readPlainRow(record, values);
    if (plain || columns.readRow(record, row.line, culture, piece.scratch, values, piece.error)) return true;
    explainEncoding(row.line, record, piece.error);
    return false;
}

// A row that failed is said to be in another encoding when it is.
void RowWriter::explainEncoding(long line, std::string_view record, std::optional<BatchError>& error) {
    if (const std::optional<std::size_t> at = text::firstNonUtf8Byte(record)) {
        error = BatchError{.fault = BatchFault::notUtf8,
                           .line = line,
                           .byte = *at + 1,
                           .value = static_cast<unsigned char>(record[*at])};
    }
}

// A row read, with its centre temperature, to output text.
void RowWriter::writeRow(const Block& block, const Record& row, Piece& piece, double q, double R, double Ts,
                         std::optional<double> Tc) const {
    const text::NumberCulture* culture = options.culture;
    if (Tc && culture) {
        // The exact root's own 15 digits, as the window shows them.
        piece.shown.clear();
        appendTemperatureText(piece.shown, {q, R, Ts, 0, columns.linearSource(), options.settings.conductivityFactor},
                              *Tc, *culture);
    }
    const std::string_view line = block.text(row.begin, row.end);
    // The row as it came, the separator, Tc and the line end.
    char* out = piece.output.room(line.size() + 1 + std::max(text::kShortestRoom, piece.shown.size()) + 2);
    out = std::copy(line.begin(), line.end(), out);
    *out++ = separator;
    if (Tc) {
        out = culture ? std::copy(piece.shown.begin(), piece.shown.end(), out) : text::writeShortest(out, *Tc);
        if (fuelWouldMelt(*Tc, Ts, options.settings.meltingPoint) && piece.meltingRows++ == 0) {
            piece.firstMeltingLine = row.line;
        }
    }
    if (options.keepGoing) *out++ = separator;  // and no error
    if (row.crlf) *out++ = '\r';
    *out++ = '\n';
    piece.output.commit(out);
}

// Whether rows are solved many at a time by centerTemperatures: CSV out,
// the classic question with a volumetric source and the model's own
// conductivity, and the core's own centre temperature (not a benchmark's
// stand-in).
bool RowWriter::solvesManyAtOnce() const {
    return !options.json && !general && !columns.linearSource() &&
           options.centerTemperature == &rodtemp::centerTemperature;
}

// Rows [first, last) of the block as processRow would turn them out, one
// by one, but each run of rows read solved in one call; false with the
// piece's error set at a bad row.
bool RowWriter::processRows(const Block& block, std::size_t first, std::size_t last, Piece& piece) const {
    std::vector<std::size_t>& rows = piece.rowsRead;
    rows.clear();
    piece.q.clear();
    piece.R.clear();
    piece.Ts.clear();
    // Solves and writes the rows read so far.
    auto writeRowsRead = [&] {
        piece.Tc.resize(rows.size());
        if (const double s = options.settings.conductivityFactor; s != 1) {
            // The vector path takes a factor a rod: every rod this one.
            piece.factors.assign(rows.size(), s);
            centerTemperatures(piece.q, piece.R, piece.Ts, piece.factors, piece.Tc);
        } else {
            centerTemperatures(piece.q, piece.R, piece.Ts, piece.Tc);
        }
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
        RowValues values{};
        if (!readValues(block, block.rows[i], piece, values)) {
            writeRowsRead();
            if (!options.keepGoing) return false;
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
bool RowWriter::processRowAsJson(const Block& block, const Record& row, Piece& piece) const {
    ++piece.rows;
    RowValues values{};
    bool read = columns.readRow(block.text(row.recordBegin, row.end), row.line, options.culture, piece.scratch, values,
                                piece.error);
    if (!read) explainEncoding(row.line, block.text(row.recordBegin, row.end), piece.error);
    Question question;
    if (read) {
        question = questionOf(values);
        read = isRod(question, row.line, piece.error);
    }
    if (!read && !options.keepGoing) return false;
    std::vector<std::string> unquoted;
    std::vector<std::string_view> texts;
    for (const std::string_view field : piece.scratch.fields) {
        unquoted.emplace_back(fieldValue(field, piece.scratch.unquoted));
    }
    texts.assign(unquoted.begin(), unquoted.end());
    BatchRow json;
    json.line = row.line;
    json.names = &headerNames;
    json.texts = &texts;
    json.columns = &columns.ofField;
    json.known = &columns.known;
    json.values = read ? &values : nullptr;
    json.find = columns.answerName();
    Answer answered;
    if (read) {
        answered = answer(question);
        json.question = &question;
        json.answer = &answered;
        json.culture = options.culture;
        if (answered.melts && piece.meltingRows++ == 0) piece.firstMeltingLine = row.line;
    } else {
        if (piece.badRows++ == 0) piece.firstBadLine = row.line;
        piece.said = batchErrorText(*piece.error, options.decimalCommaHint);
        json.error = piece.said;
    }
    piece.json.clear();
    appendBatchRowJson(piece.json, json);
    piece.error.reset();
    char* out = piece.output.room(piece.json.size());
    piece.output.commit(std::copy(piece.json.begin(), piece.json.end(), out));
    return true;
}

// A row's knowns as a question, with the run's settings.
Question RowWriter::questionOf(const RowValues& values) const {
    Question question;
    question.find = columns.unknown;
    question.findInChain = columns.findInChain;
    for (std::size_t c = 0; c < columns.knownCount; ++c) {
        std::visit([&](auto k) { question.give(k, values[c]); }, columns.known[c]);
    }
    question.settings = options.settings;
    question.withMargin = options.margin;
    return question;
}

// A row of any question: as it came, the answer (empty for none), the
// margin's columns, and the line end.
bool RowWriter::isRod(const Question& question, long line, std::optional<BatchError>& error) const {
    if (!columns.chain) return true;
    const std::optional<QuestionProblem> problem = questionProblem(question);
    if (problem)
        error = BatchError{.fault = BatchFault::question, .line = line, .detail = problemText(*problem, question)};
    return !problem;
}

bool RowWriter::writeAnswer(const Block& block, const Record& row, const RowValues& values, Piece& piece) const {
    Question question = questionOf(values);
    if (!isRod(question, row.line, piece.error)) return false;
    question.withChainNodes = false;  // the row shows the answer alone
    const Answer answered = answer(question);
    const text::NumberCulture* culture = options.culture;
    std::string& text = piece.shown;
    text.assign(block.text(row.begin, row.end));
    text += separator;
    if (answered.value) {
        appendAnswerText(text, question, answered, culture);
        if (answered.melts && piece.meltingRows++ == 0) piece.firstMeltingLine = row.line;
    }
    if (options.margin) {
        text += separator;
        if (answered.margin) text += figureText(answered.margin->toMelting, culture);
        text += separator;
        if (answered.margin && answered.meltingPower) text += figureText(*answered.meltingPower, culture);
    }
    if (options.keepGoing) text += separator;  // and no error
    text += row.crlf ? "\r\n" : "\n";
    char* out = piece.output.room(text.size());
    piece.output.commit(std::copy(text.begin(), text.end(), out));
    return true;
}

// A row that could not be read, with keepGoing: as it came, no Tc, and
// its message quoted in the column error.
void RowWriter::writeUnreadRow(const Block& block, const Record& row, Piece& piece) const {
    if (piece.badRows++ == 0) piece.firstBadLine = row.line;
    const std::string_view line = shapedAsTheHeader(block, row, piece);
    std::string field = "\"";
    for (const char c : batchErrorText(*piece.error, options.decimalCommaHint)) {
        field += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
    }
    field += '"';
    piece.error.reset();
    char* out = piece.output.room(line.size() + 4 + field.size() + 2);
    out = std::copy(line.begin(), line.end(), out);
    *out++ = separator;
    if (options.margin) {
        *out++ = separator;
        *out++ = separator;
    }
    *out++ = separator;
    out = std::copy(field.begin(), field.end(), out);
    if (row.crlf) *out++ = '\r';
    *out++ = '\n';
    piece.output.commit(out);
}

// A bad row's text (and the blank lines before it) with the header's
// number of fields, so that nothing stands under a column not its own:
// as it came when it has them, else its first fields, padded with empty
// ones; all empty when its fields cannot be told apart.
std::string_view RowWriter::shapedAsTheHeader(const Block& block, const Record& row, Piece& piece) const {
    const std::string_view line = block.text(row.begin, row.end);
    std::vector<std::string_view>& fields = piece.scratch.fields;
    const bool split = splitFields(block.text(row.recordBegin, row.end), separator, fields);
    if (split && fields.size() == columns.count) return line;
    if (!split) fields.clear();
    std::string& shaped = piece.scratch.unquoted;
    shaped.assign(block.text(row.begin, row.recordBegin));
    for (std::size_t f = 0; f < columns.count; ++f) {
        if (f > 0) shaped += separator;
        if (f < fields.size()) shaped += fields[f];
    }
    return shaped;
}
}  // namespace rodtemp::csv
