// A rod's temperature at a point as a culture shows it (answer_text.hpp):
// the exact root's 15 significant digits.
#include "answer_text.hpp"

#include "text/culture_number.hpp"

namespace rodtemp {

void appendTemperatureText(std::string& out, const RodPoint& point, double T, const text::NumberCulture& culture) {
    const Decimal shown = exactTemperatureDigits(point, T, kShownDigits);
    text::appendNumber(out, shown.negative, shown.digits, shown.exponent, culture);
}

std::string centreText(double q, double R, double Ts, double Tc, const text::NumberCulture& culture) {
    std::string out;
    appendTemperatureText(out, {q, R, Ts}, Tc, culture);
    return out;
}

}  // namespace rodtemp
