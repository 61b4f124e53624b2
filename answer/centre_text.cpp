// The classic question's centre temperature as a culture shows it
// (answer_text.hpp): the exact root's 15 significant digits.
#include "answer_text.hpp"

#include "text/culture_number.hpp"

namespace rodtemp {

void appendCentreText(std::string& out, double q, double R, double Ts, double Tc, const text::NumberCulture& culture) {
    const Decimal shown = exactTemperatureDigits({q, R, Ts}, Tc, kShownDigits);
    text::appendNumber(out, shown.negative, shown.digits, shown.exponent, culture);
}

std::string centreText(double q, double R, double Ts, double Tc, const text::NumberCulture& culture) {
    std::string out;
    appendCentreText(out, q, R, Ts, Tc, culture);
    return out;
}

}  // namespace rodtemp
