#pragma once
// The radial temperature profile as a picture, rendered off screen by the
// plotting plug-in, which is loaded only here: a run that draws nothing
// never loads Qt.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/chain_profile.hpp"

namespace rodtemp::cli {

// The picture's width in pixels.
inline constexpr int kPlotWidth = 960;

// The most intervals of a profile worth drawing: two points to a pixel
// column, more than a line across the picture can show.
inline constexpr int kPlotIntervals = 2 * kPlotWidth;

// Whether plotProfile can write a picture to `path`, by its name: PNG or SVG
// by its extension. False with `error` set when it cannot.
bool plotFileNameAccepted(const std::string& path, std::string& error);

// How the picture writes numbers (the culture's decimal separator and
// minus), and the melting point it draws, °C.
struct PlotNumbers {
    std::string decimalSeparator = ".";
    std::string minusSign = "-";
    double meltingPoint = kMeltingPointCelsius;
};

// Writes a PNG or SVG (by the file name's extension) of the profile, which
// runs from the centre (first point) to the surface (last point) of a rod of
// positive radius, and on through the faces of its chain (none without one), its numbers written as `numbers` says.
// False with `error` set when the file cannot be written, its name is not accepted or the plug-in cannot be loaded.
bool plotProfile(const std::vector<ProfilePoint>& profile, const std::vector<ChainProfilePoint>& faces,
                 const std::string& path, const PlotNumbers& numbers, std::string& error);

// The points the picture draws of a profile walk (profile.hpp,
// chain_profile.hpp) of n intervals: as many as it can show, spread evenly
// over the profile's n + 1, both ends included. They are the printed rows'
// bits, since the exact root does not depend on where its search starts.
template <class Walk>
std::optional<std::vector<ProfilePoint>> plottedPoints(Walk walk, int n) {
    const int shown = std::min(n, kPlotIntervals);
    std::vector<ProfilePoint> points;
    points.reserve(static_cast<std::size_t>(shown) + 1);
    for (int k = 0; k <= shown; ++k) {
        const std::optional<ProfilePoint> point = walk.at(static_cast<int>((std::int64_t{k} * n + shown / 2) / shown));
        if (!point) return std::nullopt;
        points.push_back(*point);
    }
    return points;
}

}  // namespace rodtemp::cli
