#pragma once
// The radial temperature profile as a picture, rendered off screen by the
// plotting plug-in, which is loaded only here: a run that draws nothing
// never loads Qt.

#include <string>
#include <vector>

#include "numeric/equation/center_temperature.hpp"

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
// positive radius, its numbers written as `numbers` says. False with `error` set when the file cannot be written,
// its name is not accepted or the plug-in cannot be loaded.
bool plotProfile(const std::vector<ProfilePoint>& profile, const std::string& path, const PlotNumbers& numbers,
                 std::string& error);

}  // namespace rodtemp::cli
