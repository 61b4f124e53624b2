// Why a typed number could not be read (read_error.hpp).
#include "read_error.hpp"

#include <algorithm>

#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::text {

std::string whyNotRead(std::string_view typed, const QuantityResult& result, Quantity quantity,
                       const NumberCulture* culture) {
    const NumberError e = result.number.error;
    // Unit errors need the whole result: the unit as typed and what it measures are kept there,
    // not in the error code.
    if (e == NumberError::UnknownUnit || e == NumberError::WrongUnit) {
        std::string why = describeUnitError(result, quantity);
        if (!culture && readsWithDecimalComma(typed, quantity)) why += kDecimalCommaHint;
        return why;
    }
    // A named culture returns before the hint, which only tells the user to name one.
    if (culture) return describe(e, *culture);
    std::string why(describe(e));
    if (readsWithDecimalComma(typed, quantity)) why += kDecimalCommaHint;
    return why;
}

std::string whyNotRead(std::string_view typed, const NumberResult& result, const NumberCulture* culture) {
    if (culture) return describe(result.error, *culture);
    std::string why(describe(result.error));
    // No unit is allowed for here, so "4,1" earns the hint but "4,1mm" does not, unlike in the
    // overload with a quantity.
    if (readsWithDecimalComma(typed)) why += kDecimalCommaHint;
    return why;
}

}  // namespace rodtemp::text
