// The batch's errors in words (batch_error.hpp).
#include "batch_error.hpp"

#include <cstdio>

#include "words/words.hpp"

namespace rodtemp::csv {

namespace en = words::en;
using words::filled;

namespace {
// What is wrong, without where.
std::string why(const BatchError& e, std::string_view decimalCommaHint) {
    // Built ahead of the switch because three header faults (noColumn, noQuestion, missingColumn)
    // put it into their sentence. The chain flag picks which set of columns the reader is told
    // about.
    const std::string usage(e.chain ? en::batchChainHeaderUsage : en::batchHeaderUsage);
    switch (e.fault) {
        case BatchFault::cannotRead:
            return filled(en::batchCannotRead, {{"why", e.detail}});
        case BatchFault::recordTooLong:
            return std::string(en::batchRecordTooLong);
        case BatchFault::recordTooLongQuoteOpen:
            return std::string(en::batchRecordTooLongQuoteOpen);
        case BatchFault::quotedFieldNeverClosed:
            return std::string(en::batchQuotedFieldNeverClosed);
        case BatchFault::oddUtf16Bytes:
            return std::string(en::batchOddUtf16Bytes);
        // The detail is already the whole message here, as it is for the question fault below, so
        // it goes out unchanged.
        case BatchFault::writeFailed:
            return e.detail;
        case BatchFault::emptyInput:
            return std::string(en::batchEmptyInput);
        case BatchFault::workbook:
            return filled(en::batchWorkbook, {{"kind", e.name}});
        case BatchFault::notUtf8: {
            // "0x", two digits and the terminator take five of the eight characters, and snprintf
            // would cut a larger value short rather than write past the end.
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", e.value);
            // This sentence carries its own line number, so batchErrorText must not add a second
            // one. A byte of 0xB0, the degree sign in Latin-1, also gets the extra text about
            // degrees; for another byte that slot is filled with nothing.
            return filled(en::batchNotUtf8, {{"line", std::to_string(e.line)},
                                             {"byte", std::to_string(e.byte)},
                                             {"hex", hex},
                                             {"degree", e.value == 0xB0 ? en::batchNotUtf8Degree : ""}});
        }
        case BatchFault::malformedHeaderQuoting:
            return std::string(en::batchMalformedHeaderQuoting);
        case BatchFault::repeatedColumn:
            return filled(e.linearPower ? en::batchRepeatedLinearColumn : en::batchRepeatedColumn, {{"name", e.name}});
        case BatchFault::unknownFind:
            return filled(en::batchUnknownFind, {{"name", e.name}});
        case BatchFault::noColumn:
            return filled(en::batchNoColumn, {{"name", e.name}, {"usage", usage}});
        case BatchFault::noQuestion:
            return filled(en::batchNoQuestion, {{"usage", usage}});
        case BatchFault::severalQuestions:
            return filled(en::batchSeveralQuestions, {{"names", e.name}});
        // BatchColumns::find leaves the column empty when no single column would complete the
        // question, and the plural sentence is used then.
        case BatchFault::missingColumn:
            return e.column.empty()
                       ? filled(en::batchMissingColumns, {{"unknown", e.name}, {"usage", usage}})
                       : filled(en::batchMissingColumn, {{"unknown", e.name}, {"name", e.column}, {"usage", usage}});
        case BatchFault::wrongUnit:
            return filled(en::batchWrongUnit, {{"column", e.column}, {"unit", e.name}, {"quantity", e.detail}});
        case BatchFault::question:
            return e.detail;
        case BatchFault::commaSeparator:
            return filled(en::batchCommaSeparator, {{"culture", e.name}});
        case BatchFault::clashingColumn:
            return filled(en::batchClashingColumn, {{"name", e.name}});
        case BatchFault::repeatedJsonColumn:
            return filled(en::batchRepeatedJsonColumn, {{"name", e.name}});
        case BatchFault::malformedQuoting:
            return std::string(en::batchMalformedQuoting);
        case BatchFault::fieldCount:
            return filled(en::batchFieldCount,
                          {{"expected", std::to_string(e.expected)}, {"found", std::to_string(e.found)}});
        case BatchFault::unreadableNumber:
            // The hint is joined on without a space or stop, so its text has to bring its own. An
            // empty hint adds nothing.
            return e.name + " " + e.detail + (e.decimalComma ? std::string(decimalCommaHint) : std::string());
    }
    // Reached only by a value outside the enumerators. As the switch has no default, a compiler
    // that checks switches can report a new fault left without words.
    return "";
}
}  // namespace

// Words the fault first and then wraps it in its place: the line and column, the line alone, or
// nothing when the line is 0.
std::string batchErrorText(const BatchError& error, std::string_view decimalCommaHint) {
    const std::string what = why(error, decimalCommaHint);
    // The byte at fault says its own line.
    if (error.line == 0 || error.fault == BatchFault::notUtf8) return what;
    // Other faults fill the column too, such as wrongUnit, but their own sentence already names
    // it, so only an unreadable number gets it from here.
    if (!error.column.empty() && error.fault == BatchFault::unreadableNumber) {
        return filled(en::batchOnLineColumn,
                      {{"line", std::to_string(error.line)}, {"column", error.column}, {"why", what}});
    }
    return filled(en::batchOnLine, {{"line", std::to_string(error.line)}, {"why", what}});
}

}  // namespace rodtemp::csv
