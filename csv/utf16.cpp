// UTF-16 to UTF-8 and back, code unit for code unit.
#include "utf16.hpp"

namespace rodtemp::csv {

namespace {
bool isHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A surrogate is not refused: it takes the three-byte branch, D800 giving ED A0 80. The caller
// must leave room for up to four bytes, since the buffer's size is not known here.
char* putUtf8(std::uint32_t code, char* out) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | code >> 6);
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | code >> 12);
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | code >> 18);
        *out++ = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

void putUnit(std::uint32_t unit, ByteOrder order, std::string& out) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += order == ByteOrder::Big ? high : low;
    out += order == ByteOrder::Big ? low : high;
}
}  // namespace

char* Utf16Decoder::decode(const char* in, std::size_t n, char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    const auto* const end = p + n;
    // An empty read must leave the kept byte waiting, so the unit is completed only once another
    // byte has arrived.
    if (p != end && oddByte_ >= 0) {
        const auto first = static_cast<std::uint32_t>(oddByte_);
        out = take(big_ ? first << 8 | *p : first | *p << 8, out);
        oddByte_ = -1;
        ++p;
    }
    for (; end - p >= 2; p += 2) out = take(big_ ? p[0] << 8 | p[1] : p[0] | p[1] << 8, out);
    if (p != end) oddByte_ = *p;
    return out;
}

bool Utf16Decoder::finish(char*& out) {
    // A half still waiting has no partner to come, so it goes out alone. A left-over byte is only
    // reported, not written.
    if (waiting_ != 0) out = putUtf8(waiting_, out);
    waiting_ = 0;
    return oddByte_ < 0;
}

char* Utf16Decoder::take(std::uint32_t unit, char* out) {
    if (waiting_ != 0) {
        if (isLowSurrogate(unit)) {
            // Each half carries ten bits above its base: in hex, D83D and DE00 give 10000 + F400 +
            // 200 = 1F600.
            const std::uint32_t code = 0x10000 + ((waiting_ - 0xD800) << 10) + (unit - 0xDC00);
            waiting_ = 0;
            return putUtf8(code, out);
        }
        // The unit that broke the pair is still to be handled below: it may be a first half itself
        // and wait in turn.
        out = putUtf8(waiting_, out);
        waiting_ = 0;
    }
    if (isHighSurrogate(unit)) {
        waiting_ = unit;
        return out;
    }
    return putUtf8(unit, out);
}

void appendUtf16(std::string_view text, ByteOrder order, std::string& out) {
    // Two bytes out for each byte in is the ceiling: ASCII or a malformed byte gives one unit, a
    // four-byte sequence two. The loop therefore never has to reallocate.
    out.reserve(out.size() + 2 * text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    auto continues = [&](std::size_t length) {
        if (end - p < static_cast<std::ptrdiff_t>(length)) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        return true;
    };
    while (p != end) {
        // These defaults serve a malformed byte: it alone is consumed and decoding resumes at the
        // next, so a text ending in E2 82 gets two U+FFFD.
        std::uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (*p < 0x80) {
            code = *p;
        } else if ((*p & 0xE0) == 0xC0 && continues(2)) {
            code = (*p & 0x1Fu) << 6 | (p[1] & 0x3Fu);
            length = 2;
        } else if ((*p & 0xF0) == 0xE0 && continues(3)) {
            code = (*p & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            length = 3;
        } else if ((*p & 0xF8) == 0xF0 && continues(4)) {
            code = (*p & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
            length = 4;
            // The length stays 4, so F4 90 80 80 (110000 in hex) becomes one U+FFFD, not four.
            if (code > 0x10FFFF) code = 0xFFFD;
        }
        p += length;
        if (code < 0x10000) {
            putUnit(code, order, out);
        } else {
            putUnit(0xD800 + ((code - 0x10000) >> 10), order, out);
            putUnit(0xDC00 + ((code - 0x10000) & 0x3FF), order, out);
        }
    }
}

}  // namespace rodtemp::csv
