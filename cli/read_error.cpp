// Why a typed number could not be read (read_error.hpp).
#include "read_error.hpp"

#include <algorithm>

#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::cli {

// Turns a failed parse into the phrase that says why, for a quantity or for a bare number. A
// culture words the reason itself and ends the matter; without one, the plain description gains
// the decimal comma hint when the typed text would read that way.
std::string whyNotRead(std::string_view typed, const text::QuantityResult& result, text::Quantity quantity,
                       const text::NumberCulture* culture) {
    const text::NumberError e = result.number.error;
    if (e == text::NumberError::UnknownUnit || e == text::NumberError::WrongUnit) {
        std::string why = text::describeUnitError(result, quantity);
        // Unit errors are settled before the culture return below, so the absence of a culture has
        // to be tested here.
        if (!culture && text::readsWithDecimalComma(typed, quantity)) why += kDecimalCommaHint;
        return why;
    }
    if (culture) return text::describe(e, *culture);
    std::string why(text::describe(e));
    if (text::readsWithDecimalComma(typed, quantity)) why += kDecimalCommaHint;
    return why;
}

std::string whyNotRead(std::string_view typed, const text::NumberResult& result, const text::NumberCulture* culture) {
    if (culture) return text::describe(result.error, *culture);
    std::string why(text::describe(result.error));
    if (text::readsWithDecimalComma(typed)) why += kDecimalCommaHint;
    return why;
}

}  // namespace rodtemp::cli
