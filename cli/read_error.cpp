// Why a typed number could not be read (read_error.hpp).
#include "read_error.hpp"

#include <algorithm>

#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::cli {

namespace {
// `typed` with its one comma made a point; empty unless there is exactly one.
std::string withPointForComma(std::string_view typed) {
    if (std::count(typed.begin(), typed.end(), ',') != 1) return {};
    std::string text(typed);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}
}  // namespace

bool readsWithDecimalComma(std::string_view typed) {
    const std::string text = withPointForComma(typed);
    return !text.empty() && text::parsePlainNumber(text).ok();
}

bool readsWithDecimalComma(std::string_view typed, text::Quantity quantity) {
    const std::string text = withPointForComma(typed);
    return !text.empty() && text::parseQuantity(text, quantity, nullptr).number.ok();
}

std::string whyNotRead(std::string_view typed, const text::QuantityResult& result, text::Quantity quantity,
                       const text::NumberCulture* culture) {
    const text::NumberError e = result.number.error;
    if (e == text::NumberError::UnknownUnit || e == text::NumberError::WrongUnit) {
        std::string why = text::describeUnitError(result, quantity);
        if (!culture && readsWithDecimalComma(typed, quantity)) why += kDecimalCommaHint;
        return why;
    }
    if (culture) return text::describe(e, *culture);
    std::string why(text::describe(e));
    if (readsWithDecimalComma(typed, quantity)) why += kDecimalCommaHint;
    return why;
}

std::string whyNotRead(std::string_view typed, const text::NumberResult& result, const text::NumberCulture* culture) {
    if (culture) return text::describe(result.error, *culture);
    std::string why(text::describe(result.error));
    if (readsWithDecimalComma(typed)) why += kDecimalCommaHint;
    return why;
}

}  // namespace rodtemp::cli
