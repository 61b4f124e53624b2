#pragma once
// An answer as JSON for programs, in the one shape every way of asking
// gives (Q R TS, name=value words, a batch row, which adds its line and its
// other columns): docs/json.md describes it. Written straight into text, a
// member at a time, so that a million batch rows cost little more than
// their numbers. Numbers are JSON numbers (the shortest text of the double,
// ".0" after a whole one) whatever the culture; a value that is none or not
// finite is null.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "numeric/question/question.hpp"
#include "text/culture.hpp"

namespace rodtemp {

// An object's members written in order; the object opens at construction
// and closes at close().
class JsonObjectWriter {
public:
    explicit JsonObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    void number(std::string_view key, double value);
    void integer(std::string_view key, long long value);
    void string(std::string_view key, std::string_view value);
    void boolean(std::string_view key, bool value);
    void null(std::string_view key);
    // A member whose value is an object of strings.
    void strings(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string_view>> members);
    void close() { out_ += '}'; }

    // Starts a member with a value of the caller's: the key and its colon.
    void key(std::string_view key);
    std::string& text() { return out_; }

private:
    std::string& out_;
    bool first_ = true;
};

// A JSON string of UTF-8 text, quotes and escapes included; bytes that are
// not UTF-8 become U+FFFD.
void appendJsonString(std::string& out, std::string_view text);
// A JSON number, or null.
void appendJsonNumber(std::string& out, double value);

// The answer's members: "find", the knowns under their names (unless
// `knownsWritten`, for a batch row that wrote them as its columns), the
// answer under its own (null for none) and with a culture its text
// ("Tc_text"), "units" of each (and `extraUnits`), "reason" (null with an
// answer) and "message" without one, "melts" (null without an answer),
// "melting_point", "conductivity_factor", and with the margin asked for
// "margin", "ql_melt" and "ql_ratio".
void writeAnswerMembers(JsonObjectWriter& object, const Question& question, const Answer& answer,
                        const text::NumberCulture* culture, bool knownsWritten = false,
                        std::initializer_list<std::pair<std::string_view, std::string_view>> extraUnits = {});

// One answer as a whole JSON object.
std::string answerJson(const Question& question, const Answer& answer, const text::NumberCulture* culture);

}  // namespace rodtemp
