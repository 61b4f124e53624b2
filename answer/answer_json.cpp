// An answer as JSON (answer_json.hpp).
#include "answer_json.hpp"

#include "answer/reason_text.hpp"

#include <cmath>

#include "answer/question_words.hpp"
#include "answer_text.hpp"
#include "text/plain_number.hpp"
#include "text/printable.hpp"
#include "text/quantity.hpp"

namespace rodtemp {

// Writes a question and its answer into one growing string as JSON, a member at a time. answerJson
// opens the object, has writeAnswerMembers fill it and closes it; a caller with members of its own
// can do the same around that call. Each member starts in key(), which puts the comma, the quoted
// name and the colon, so exactly one value must follow before the next member. A nested object is
// a second writer on the same string and must be closed before the outer one goes on.
void appendJsonString(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const std::size_t length = text::utf8SequenceLength(text);
        // A length of 0 marks a byte that starts no valid sequence. Only that byte is dropped, so
        // the loop moves on and two bad bytes in a row give two replacement characters.
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        const char c = text.front();
        if (length > 1) {
            out.append(text.substr(0, length));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
        text.remove_prefix(length);
    }
    out += '"';
}

void appendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The string may already hold points from earlier members, so the search for one starts where
    // this number starts: 400 gets its ".0" even after a 0.5.
    const std::size_t start = out.size();
    text::appendShortest(out, value);
    // A whole number keeps a point, so that readers take it as the real it is.
    if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

void JsonObjectWriter::key(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    appendJsonString(out_, key);
    out_ += ':';
}

void JsonObjectWriter::number(std::string_view name, double value) {
    key(name);
    appendJsonNumber(out_, value);
}

void JsonObjectWriter::integer(std::string_view name, long long value) {
    key(name);
    out_ += std::to_string(value);
}

void JsonObjectWriter::string(std::string_view name, std::string_view value) {
    key(name);
    appendJsonString(out_, value);
}

void JsonObjectWriter::boolean(std::string_view name, bool value) {
    key(name);
    out_ += value ? "true" : "false";
}

void JsonObjectWriter::null(std::string_view name) {
    key(name);
    out_ += "null";
}

void JsonObjectWriter::strings(std::string_view name,
                               std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    key(name);
    // The inner writer has its own first_, so its first member takes no comma although the outer
    // object already has members.
    JsonObjectWriter inner(out_);
    for (const auto& [k, v] : members) inner.string(k, v);
    inner.close();
}

void writeAnswerMembers(JsonObjectWriter& object, const Question& question, const Answer& answer,
                        const text::NumberCulture* culture, bool knownsWritten,
                        std::initializer_list<std::pair<std::string_view, std::string_view>> extraUnits) {
    const std::optional<ChainName> inChain = question.findInChain;
    const char* const name = inChain ? nameOf(*inChain) : nameOf(question.find);
    object.string("find", name);
    // Called by whichever loop below reaches the unknown, so the answer stands at its own
    // quantity's place among the knowns.
    const auto writeAnswer = [&] {
        if (answer.value) {
            object.number(name, *answer.value);
            if (culture) object.string(std::string(name) + "_text", answerText(question, answer, culture));
        } else {
            object.null(name);
        }
    };
    for (const Unknown u : kQuantities) {
        // question.find holds a quantity even when the unknown is a chain number, so inChain has
        // to be ruled out before it counts.
        if (u == question.find && !inChain) {
            writeAnswer();
        } else if (question.gives(u) && !knownsWritten) {
            object.number(nameOf(u), question[u]);
        }
    }
    // Behind a chain: its knowns, then T_co, T_ci and T_s where found, those
    // inside the entry.
    const std::optional<ChainEntry> entry = entryOf(question.chainGiven, inChain);
    for (const ChainName n : kChainNames) {
        if (n == inChain) {
            writeAnswer();
        } else if (question.gives(n) && !knownsWritten) {
            object.number(nameOf(n), question.chainValues[indexOf(n)]);
        }
    }
    if (entry) {
        constexpr const char* kNodes[] = {"Tco", "Tci", "Ts"};
        // The nodes run inwards and the entry's number is the first one found: from the coolant
        // all three are written, from the cladding's inside only Ts. Without an answer they stay
        // as nulls, so the members are the same either way.
        for (int node = static_cast<int>(*entry); node < 3; ++node) {
            const std::optional<double>& T = answer.chainNodes[node];
            answer.value&& T ? object.number(kNodes[node], *T) : object.null(kNodes[node]);
        }
    }
    object.key("units");
    JsonObjectWriter units(object.text());
    for (const Unknown u : kQuantities) {
        // Ts gets a unit behind a chain too, where it is found and not given.
        if ((u == question.find && !inChain) || question.gives(u) || (entry && u == Unknown::Ts)) {
            units.string(nameOf(u), asciiUnitOf(u));
        }
    }
    for (const ChainName n : kChainNames) {
        if (question.gives(n) || n == inChain) units.string(nameOf(n), text::asciiBaseUnitOf(quantityOf(n)));
    }
    // The temperatures found inside the entry (T_s among the five above).
    if (entry == ChainEntry::coolant) units.string("Tco", asciiUnitOf(Unknown::Ts));
    if (entry && *entry != ChainEntry::claddingInside) units.string("Tci", asciiUnitOf(Unknown::Ts));
    for (const auto& [k, v] : extraUnits) units.string(k, v);
    units.close();
    if (answer.value) {
        object.null("reason");
        object.boolean("melts", answer.melts);
    } else {
        object.string("reason", reasonText(answer.reason));
        object.string("message", noAnswerText(question, answer));
        object.null("melts");
    }
    object.number("melting_point", question.settings.meltingPoint);
    object.number("conductivity_factor", question.settings.conductivityFactor);
    // The three members appear together whenever the margin was asked for. A margin can lack a
    // melting power or a share, so each has its own test for null.
    if (question.withMargin) {
        const std::optional<Margin>& margin = answer.margin;
        margin ? object.number("margin", margin->toMelting) : object.null("margin");
        margin&& answer.meltingPower ? object.number("ql_melt", *answer.meltingPower) : object.null("ql_melt");
        margin && margin->share ? object.number("ql_ratio", *margin->share) : object.null("ql_ratio");
    }
}

std::string answerJson(const Question& question, const Answer& answer, const text::NumberCulture* culture) {
    std::string out;
    JsonObjectWriter object(out);
    writeAnswerMembers(object, question, answer, culture);
    object.close();
    return out;
}

}  // namespace rodtemp
