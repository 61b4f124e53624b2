// A batch's row as JSON (row_json.hpp).
#include "row_json.hpp"

#include "answer/answer_json.hpp"

namespace rodtemp::csv {

void appendBatchRowJson(std::string& out, const BatchRow& row) {
    JsonObjectWriter object(out);
    object.integer("line", row.line);
    for (std::size_t f = 0; f < row.names->size(); ++f) {
        // The header's names set the members: with three names and two fields, f = 2 reads as
        // empty text, and an index past the end of columns counts as no known.
        const int column = f < row.columns->size() ? (*row.columns)[f] : -1;
        const std::string_view text = f < row.texts->size() ? (*row.texts)[f] : std::string_view();
        if (column < 0) {
            object.string((*row.names)[f], text);
            continue;
        }
        const auto c = static_cast<std::size_t>(column);
        // A known's key comes from its quantity, not from the header's own wording.
        const char* name = nameOf((*row.known)[c]);
        row.values ? object.number(name, (*row.values)[c]) : object.string(name, text);
    }
    if (row.question && row.answer) {
        writeAnswerMembers(object, *row.question, *row.answer, row.culture, true);
    } else {
        object.string("find", row.find);
        object.null(row.find);
        object.string("error", row.error);
    }
    object.close();
    // Added to out directly, past the writer, so it must come after close().
    out += '\n';
}

}  // namespace rodtemp::csv
