#pragma once
// The radial temperature profile as a picture, rendered off screen.

#include <string>
#include <vector>

#include "numeric/center_temperature.hpp"

namespace rodtemp::cli {

// Writes a PNG or SVG (by the file name's extension) of the profile, which
// runs from the centre (first point) to the surface (last point). False with
// `error` set when the file cannot be written or its extension is unknown.
bool plotProfile(const std::vector<ProfilePoint>& profile, const std::string& path, std::string& error);

}  // namespace rodtemp::cli
