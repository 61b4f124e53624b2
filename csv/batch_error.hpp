#pragma once
// Why the batch stopped, or refused a row: a value, which each front end
// words (batchErrorText, from the table of words; rodtemp-cli and the page
// say it in English, as --keep-going writes it into a row).

#include <cstddef>
#include <string>
#include <string_view>

namespace rodtemp::csv {

enum class BatchFault {
    // Reading and writing.
    cannotRead,              // detail: the system's reason
    recordTooLong,           // a record over 1 MiB
    recordTooLongQuoteOpen,  // the same, with a quoted field open
    quotedFieldNeverClosed,
    oddUtf16Bytes,
    writeFailed,  // detail: why
    // The input as a whole.
    emptyInput,
    workbook,  // name: the kind of workbook, in words
    notUtf8,   // byte (from 1), value: the first byte that is not UTF-8
    // The header.
    malformedHeaderQuoting,
    repeatedColumn,    // name; linearPower when q stands for ql
    unknownFind,       // name as given to --find
    noColumn,          // name of the column missing for Tc
    noQuestion,        // the header names no question
    severalQuestions,  // name: the unknowns, "q or R"
    missingColumn,     // name: the unknown; column: the column it lacks (empty: more than one); chain
    wrongUnit,         // column, name: the unit, detail: the quantity and its units
    question,          // detail: the question's problem
    commaSeparator,    // name: the culture
    clashingColumn,    // name: a column the output adds
    repeatedJsonColumn,
    // A row.
    malformedQuoting,
    fieldCount,        // expected, found
    unreadableNumber,  // column, name: the field quoted, detail: why; decimalComma when it reads with one
};

struct BatchError {
    BatchFault fault;
    long line = 0;  // 0 where no line is at fault
    std::string name{};
    std::string column{};
    std::string detail{};
    std::size_t expected = 0, found = 0, byte = 0;
    unsigned value = 0;
    bool linearPower = false;
    bool chain = false;  // the header asks the chain's question
    bool decimalComma = false;
};

// The error in English, with `decimalCommaHint` after a number that reads
// with a decimal comma (the front end's way to give a culture).
std::string batchErrorText(const BatchError& error, std::string_view decimalCommaHint);

}  // namespace rodtemp::csv
