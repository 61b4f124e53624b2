// A radial profile as CSV text (profile_text.hpp).
#include "profile_text.hpp"

#include "answer_text.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "words/words.hpp"

namespace rodtemp {

// Writes the rows and headers of a radial profile as CSV. The caller writes one header and then a
// row for each point, with the same culture for both, since the separator depends on it: a decimal
// comma such as 0,5 would otherwise split a column. With a culture the temperatures are worked out
// again as exact digits, without one both doubles are written in their shortest form.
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
        // The row's radius replaces the rod's own, so that the digits belong to this point.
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

std::string_view layerName(ProfileLayer layer) {
    namespace en = words::en;
    // Indexed by the enumerator's value, so the order must stay that of ProfileLayer.
    constexpr std::string_view kNames[] = {en::profilePellet, en::profileGap, en::profileCladding, en::profileFilm};
    return kNames[static_cast<int>(layer)];
}

void appendChainProfileHeader(std::string& out, const text::NumberCulture* culture) {
    const char separator = profileSeparator(culture);
    out += 'r';
    out += separator;
    out += 'T';
    out += separator;
    out += "layer\n";
}

void appendChainProfileRow(std::string& out, const ChainRod& rod, const ChainProfilePoint& point,
                           const text::NumberCulture* culture) {
    const char separator = profileSeparator(culture);
    if (culture) {
        out += text::formatNumber(point.r, *culture);
        out += separator;
        // The entry's temperature is a known, shown as given; the others are
        // the exact ones' 15 digits.
        const int node = point.layer == ProfileLayer::gap ? 1 : point.layer == ProfileLayer::cladding ? 0 : -1;
        // Nodes count from 0 at Tco and entries from the coolant, hence the 1 added: a cladding
        // point (node 0) is the known one when the chain enters at the cladding's outside. A film
        // point is always the entry, and a pellet point, with node -1, never is.
        const bool entry =
            point.layer == ProfileLayer::film || (node >= 0 && node + 1 == static_cast<int>(rod.layers.entry));
        if (entry) {
            out += text::formatNumber(point.T, *culture);
        } else {
            ChainRod at = rod;
            at.r = point.r;
            // Pellet points depend on their radius and use the copy; a face is identified by its
            // node alone.
            const Decimal d = point.layer == ProfileLayer::pellet ? chainCentreDigits(at, point.T, kShownDigits)
                                                                  : chainTemperatureDigits(rod, node, kShownDigits);
            text::appendNumber(out, d.negative, d.digits, d.exponent, *culture);
        }
    } else {
        text::appendShortest(out, point.r);
        out += separator;
        text::appendShortest(out, point.T);
    }
    out += separator;
    out += layerName(point.layer);
    out += '\n';
}

}  // namespace rodtemp
