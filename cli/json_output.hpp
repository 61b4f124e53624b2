#pragma once
// What rodtemp-cli says, as JSON for programs: one object for a rod or a
// profile, one line an object for a batch. Numbers are JSON numbers (the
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

// One row of a batch as one line of JSON: its input line, each column under
// its header name (the knowns as the numbers read, the others as text), the
// answer under its name or null, whether the fuel melts, why there is no
// answer, the margin to melting when asked for, and for a row that could not
// be read (values null) its error instead.
struct BatchRow {
    long line = 0;
    const std::vector<std::string>* names = nullptr;       // the header's
    const std::vector<std::string_view>* texts = nullptr;  // the row's fields, unquoted
    const std::vector<int>* columns = nullptr;             // for each field, its known's position, or −1
    const std::array<Unknown, 3>* known = nullptr;         // the knowns' quantities
    const std::array<double, 3>* values = nullptr;         // the knowns as read; null when the row could not be
    Unknown find = Unknown::Tc;
    std::optional<double> answer;
    NoSolutionReason reason = NoSolutionReason::none;
    bool melts = false;
    bool withMargin = false;
    std::optional<Margin> margin;
    std::optional<double> meltingPower;  // ql_melt
    std::string_view error;
};
void appendBatchRowJson(std::string& out, const BatchRow& row);

}  // namespace rodtemp::cli
