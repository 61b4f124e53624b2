#pragma once
// What rodtemp-cli and its plotting plug-in share. The plug-in holds all of
// the tool's Qt, and rodtemp-cli loads it only to draw a picture; one C
// function, found by its unmangled name, is all that crosses between them.

#include <cstddef>

extern "C" {

// A point of the profile: m from the axis, °C, and the layer it ends
// outwards: 0 the pellet, then behind a chain 1 the gap, 2 the cladding, 3
// the film (at the cladding's outer radius, the coolant's temperature).
struct rodtemp_plot_point {
    double r;
    double T;
    int layer;
};

enum rodtemp_plot_format { RODTEMP_PLOT_PNG = 0, RODTEMP_PLOT_SVG = 1 };

// How the picture is drawn: numbers in UTF-8 texts of the culture, and the
// melting point of the fuel in °C, as set.
struct rodtemp_plot_style {
    const char* decimal_separator;
    const char* minus_sign;
    double melting_point;
};

// Writes a picture of the `count` points, which run from the centre to the
// surface of a rod of positive radius (the pellet's), then out through its
// chain's layers when it has one, to the file `path` in `format`, with
// numbers and the melting point as `style` says.
// Returns 1 when the file is written; otherwise 0, with a one-line message
// of at most `error_size` bytes, NUL included, in `error`. Never throws.
using rodtemp_plot_profile_fn = int(const rodtemp_plot_point* points, std::size_t count, int format, const char* path,
                                    const rodtemp_plot_style* style, char* error, std::size_t error_size);

// Defined by the plug-in; rodtemp-cli finds it by kPlotProfileSymbol.
rodtemp_plot_profile_fn rodtemp_plot_profile_v4;
}

namespace rodtemp::cli {

// The name of rodtemp_plot_profile_v4. A changed function gets a new name,
// so that a plug-in of another release fails to load rather than being
// called wrongly.
inline constexpr const char* kPlotProfileSymbol = "rodtemp_plot_profile_v4";

}  // namespace rodtemp::cli
