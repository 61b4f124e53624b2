#pragma once
// What rodtemp-cli says, as JSON for programs: one object for a rod or a
// profile (a batch's rows are csv/row_json.hpp's). Numbers are JSON numbers (the
// shortest text of the double) whatever the culture; no result is null.

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/center_temperature.hpp"
#include "numeric/domain.hpp"
#include "numeric/unknowns.hpp"

namespace rodtemp::cli {

// The rod's inputs under their names (ql in place of q for a linear heat
// rate), their units, the centre temperature or null, why there is none,
// and whether the fuel melts.
nlohmann::ordered_json rodJson(const TypedRod& rod, std::optional<double> Tc,
                               double meltingPoint = kMeltingPointCelsius);

// --conductivity: T, k(T) and F(T) with their units (k and F null outside
// the model), as one line.
std::string conductivityJson(double T, std::optional<double> k, std::optional<double> F);

// A profile, written as it is computed: the rod's object with "profile"
// last, its points one at a time, in constant memory.
class ProfileJson {
public:
    // The text up to the first point: the rod's object, opened at "profile".
    static std::string begin(const TypedRod& rod, std::optional<double> Tc, double meltingPoint = kMeltingPointCelsius);
    // One point, after `first` or not.
    static void appendPoint(std::string& out, double r, double T, bool first);
    static constexpr const char* kEnd = "]}\n";
};


}  // namespace rodtemp::cli
