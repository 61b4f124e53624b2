#pragma once
// A radial profile as CSV text for people, as rodtemp-cli --profile writes
// it and the page offers it for download: "r,T" (";" where the culture's
// decimal separator is the comma), then a row a point, r as the culture
// writes it and T the exact root at r to 15 significant digits (in the C
// locale, the shortest text of each double). Behind a chain a third column
// names the layer each point ends (chain_profile.hpp), and the chain's faces
// follow the pellet's points.

#include <string>
#include <string_view>

#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/chain_profile.hpp"
#include "numeric/question/profile.hpp"
#include "text/culture.hpp"

namespace rodtemp {

// The separator of the profile's columns in the culture.
char profileSeparator(const text::NumberCulture* culture);

// "r,T\n", or "r;T\n".
void appendProfileHeader(std::string& out, const text::NumberCulture* culture);

// One point of the profile of `rod` (r of the rod ignored), with its line end.
void appendProfileRow(std::string& out, const RodPoint& rod, const ProfilePoint& point,
                      const text::NumberCulture* culture);

// "r,T,layer\n", or "r;T;layer\n".
void appendChainProfileHeader(std::string& out, const text::NumberCulture* culture);

// One point of a chain's profile, its layer in words, with its line end.
void appendChainProfileRow(std::string& out, const ChainRod& rod, const ChainProfilePoint& point,
                           const text::NumberCulture* culture);

// The layer's name, as the text and the JSON give it.
std::string_view layerName(ProfileLayer layer);

}  // namespace rodtemp
