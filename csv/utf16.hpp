#pragma once
// UTF-16 text, as spreadsheets save "Unicode text", turned into UTF-8 for
// reading and back into UTF-16 for writing.
//
// The UTF-8 keeps each code unit as it came: a surrogate without its pair
// is written as the three bytes UTF-8 gives any other code point of its
// size, so that whatever the UTF-16 holds goes back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rodtemp::csv {

enum class ByteOrder { Little, Big };

// UTF-16 bytes to UTF-8, in reads of any size.
class Utf16Decoder {
public:
    explicit Utf16Decoder(ByteOrder order) : big_(order == ByteOrder::Big) {}

    // The most UTF-8 that one decode() or finish() writes for n bytes.
    static constexpr std::size_t maxOutput(std::size_t n) { return 3 * (n / 2 + 2); }

    // Writes the UTF-8 of `n` bytes to `out` and returns its end. An odd
    // byte, or the first half of a surrogate pair, waits for the next call.
    char* decode(const char* in, std::size_t n, char* out);

    // At the end of the input, writes a first half that waits in vain.
    // False when a byte is left over: the input ends inside a code unit.
    bool finish(char*& out);

private:
    char* take(std::uint32_t unit, char* out);

    bool big_;
    int oddByte_ = -1;           // a code unit's first byte, or −1
    std::uint32_t waiting_ = 0;  // a surrogate pair's first half, or 0
};

// Appends the UTF-16 of `text`, UTF-8 as Utf16Decoder writes it, to `out`.
// A byte that starts no sequence becomes U+FFFD.
void appendUtf16(std::string_view text, ByteOrder order, std::string& out);

}  // namespace rodtemp::csv
