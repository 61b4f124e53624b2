#pragma once
// Text for one-line messages to people: text that came from the user made
// fit for a terminal (control characters shown as escapes, never sent raw,
// long text cut short), where text is not UTF-8, and a failed write in words.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rodtemp::text {

// Longest stretch of the user's text a message shows, in characters.
inline constexpr std::size_t kShownCharacters = 40;

// `text` with each control character (C0, DEL, C1) and each byte that is not
// UTF-8 written as \xHH; everything else as it is.
std::string printable(std::string_view text);

// The length of the well-formed UTF-8 character at the start of `text` (not
// empty), or 0 when it does not start with one.
std::size_t utf8SequenceLength(std::string_view text);

// Where the first byte lies that starts no well-formed UTF-8 character;
// none when all of `text` is UTF-8.
std::optional<std::size_t> firstNonUtf8Byte(std::string_view text);

// printable(text), cut after kShownCharacters characters with "…" after.
std::string shortened(std::string_view text);

// shortened(text) in single quotes.
std::string quotedShort(std::string_view text);

// The message for output that could not be written, from errno (0: unknown).
std::string writeFailure(int error);

}  // namespace rodtemp::text
