// A radial profile as CSV text (profile_text.hpp).
#include "profile_text.hpp"

#include "answer_text.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp {

char profileSeparator(const text::NumberCulture* culture) {
    return culture && culture->decimalSeparator == "," ? ';' : ',';
}

void appendProfileHeader(std::string& out, const text::NumberCulture* culture) {
    out += 'r';
    out += profileSeparator(culture);
    out += "T\n";
}

void appendProfileRow(std::string& out, const RodPoint& rod, const ProfilePoint& point,
                      const text::NumberCulture* culture) {
    // In place: a million rows allocate nothing each.
    if (culture) {
        out += text::formatNumber(point.r, *culture);
        out += profileSeparator(culture);
        RodPoint at = rod;
        at.r = point.r;
        appendTemperatureText(out, at, point.T, *culture);
    } else {
        text::appendShortest(out, point.r);
        out += profileSeparator(culture);
        text::appendShortest(out, point.T);
    }
    out += '\n';
}

}  // namespace rodtemp
