// UTF-16 to UTF-8 and back, byte for byte, in reads of any size.

#include <gtest/gtest.h>

#include <string>

#include "csv/utf16.hpp"

namespace rodtemp::csv {
namespace {

// Builds UTF-16 input in either byte order, decodes it in reads of several sizes and expects the
// same UTF-8 however it was cut. Reads of one or three bytes split code units and surrogate pairs,
// so the decoder has to carry what is left over into the next read. The UTF-8 is then encoded
// again and must give back the input bytes, even for surrogates without a pair.
std::string bytes(std::u16string_view text, ByteOrder order) {
    std::string out;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += order == ByteOrder::Big ? high : low;
        out += order == ByteOrder::Big ? low : high;
    }
    return out;
}

// The UTF-8 of `input`, decoded in reads of `piece` bytes; nullopt when the
// decoder finds half a code unit at the end.
std::optional<std::string> decoded(const std::string& input, ByteOrder order, std::size_t piece) {
    Utf16Decoder decoder(order);
    // The decoder writes through a bare pointer, so the room must be there beforehand. Many small
    // reads may need more than one large one; three spare bytes for each input byte cover even
    // reads of one byte.
    std::string text(Utf16Decoder::maxOutput(input.size()) + 3 * input.size(), '\0');
    char* out = text.data();
    // The piece must not be zero, or the loop would never advance.
    for (std::size_t at = 0; at < input.size(); at += piece) {
        out = decoder.decode(input.data() + at, std::min(piece, input.size() - at), out);
    }
    // This has to run before the length is taken: a first half at the very end is known to be
    // alone only now, and its three bytes still count.
    if (!decoder.finish(out)) return std::nullopt;
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

TEST(Utf16, ToUtf8AndBack) {
    const struct {
        const char* name;
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {"ASCII and the mark", u"\uFEFFq;R\r\n", "\xEF\xBB\xBFq;R\r\n"},
        {"two and three bytes", u"Ts °C 0,005\u00A0\u202F", "Ts °C 0,005\xC2\xA0\xE2\x80\xAF"},
        {"a surrogate pair", u"\U0001F525!", "\xF0\x9F\x94\xA5!"},
        // A surrogate without its pair keeps its code point's three bytes.
        {"a first half alone",
         u"a\xD83D"
         "b",
         "a\xED\xA0\xBD"
         "b"},
        {"a second half alone", u"\xDD25", "\xED\xB4\xA5"},
        {"a first half at the end", u"a\xD83D", "a\xED\xA0\xBD"},
        {"two first halves, then a second", u"\xD83D\xD83D\xDD25", "\xED\xA0\xBD\xF0\x9F\x94\xA5"},
        {"a NUL", std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (const auto& c : cases) {
            const std::string input = bytes(c.text, order);
            for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, input.size()}) {
                SCOPED_TRACE(std::string(c.name) + (order == ByteOrder::Big ? ", big-endian" : ", little-endian") +
                             ", reads of " + std::to_string(piece));
                EXPECT_EQ(decoded(input, order, piece), c.utf8);
            }
            std::string back;
            appendUtf16(c.utf8, order, back);
            EXPECT_EQ(back, input) << c.name;
        }
    }
}

// The length is explicit because the literal contains a NUL. The first two bytes make q; R is left
// as half a unit.
TEST(Utf16, HalfACodeUnitAtTheEnd) { EXPECT_EQ(decoded(std::string("q\0R", 3), ByteOrder::Little, 1), std::nullopt); }

TEST(Utf16, BytesThatStartNoCharacterBecomeReplacements) {
    std::string back;
    // 0xFF can start no character, and 0xC3 lacks its second byte, so each yields one U+FFFD.
    appendUtf16("a\xFF\xC3", ByteOrder::Big, back);
    EXPECT_EQ(back, bytes(u"a\uFFFD\uFFFD", ByteOrder::Big));
}

}  // namespace
}  // namespace rodtemp::csv
