// Text for one-line messages (printable.hpp).
#include "printable.hpp"

#include <cstdint>
#include <cstring>

namespace rodtemp::text {

namespace {
// Makes user text fit for a one-line terminal message. The walk in forEachCharacter uses
// utf8SequenceLength to cut text into well-formed characters and stray single bytes; printable,
// firstNonUtf8Byte and shortened hand it callbacks that differ in what they do with each piece.
// shortened picks the cut and leaves the escaping to printable, and quotedShort wraps the result.
// Apart from these, writeFailure puts an errno value into words.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (lead < 0x80) return 1;
    // C0 and C1 are left out: two bytes led by them could only spell a code below 0x80, which has
    // a one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82
    // AC gives 2, then 2 << 6 | 2 = 130, then 130 << 6 | 0x2C = 0x20AC.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte)) return 0;
        code = code << 6 | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // `lowest` rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

namespace {
// Whether a character a terminal acts on instead of showing: C0, DEL, or a
// C1 control (U+0080 to U+009F), which some terminals obey in UTF-8 too.
bool isControl(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
    return lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

void appendEscaped(std::string& out, std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

// Calls each(character, wellFormed) for every character of `text`; a byte
// that starts no well-formed sequence is a character of its own. Stops early
// when each returns false.
template <class Each>
void forEachCharacter(std::string_view text, Each&& each) {
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        // A malformed byte is taken alone, so each turn consumes at least one byte and the loop
        // ends.
        const std::string_view character = text.substr(0, length == 0 ? 1 : length);
        if (!each(character, length != 0)) return;
        text.remove_prefix(character.size());
    }
}
}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachCharacter(text, [&](std::string_view character, bool wellFormed) {
        if (wellFormed && !isControl(character)) {
            out += character;
        } else {
            appendEscaped(out, character);
        }
        return true;
    });
    return out;
}

std::optional<std::size_t> firstNonUtf8Byte(std::string_view text) {
    std::size_t at = 0;
    std::optional<std::size_t> found;
    forEachCharacter(text, [&](std::string_view character, bool wellFormed) {
        if (!wellFormed) {
            found = at;
            return false;
        }
        at += character.size();
        return true;
    });
    return found;
}

std::string shortened(std::string_view text) {
    std::size_t shownBytes = 0;
    std::size_t characters = 0;
    forEachCharacter(text, [&](std::string_view character, bool) {
        // The limit counts characters of the input, before escaping, so 40 control characters
        // still show as 160 characters of escapes.
        if (characters == kShownCharacters) return false;
        ++characters;
        shownBytes += character.size();
        return true;
    });
    // The cut falls between characters; one inside a sequence would make printable escape its
    // first bytes as malformed.
    std::string out = printable(text.substr(0, shownBytes));
    if (shownBytes < text.size()) out += "…";
    return out;
}

std::string quotedShort(std::string_view text) {
    std::string out(1, '\'');
    out += shortened(text);
    out += '\'';
    return out;
}

std::string writeFailure(int error) {
    std::string message = "cannot write the output";
    if (error != 0) message += std::string(": ") + std::strerror(error);
    return message;
}

}  // namespace rodtemp::text
