/*
 * Draws a temperature profile to a PNG or SVG file through a function looked up in a plug-in. The
 * file name is checked first, so a wrong extension never loads the plug-in. The points then go
 * over as one plain array, and a failure comes back as the plug-in's own message.
 */
#include "plot.hpp"

#include <algorithm>
#include <string_view>

#include "cli/message.hpp"
#include "cli/plot_plugin.hpp"
#include "cli/plugin_loader.hpp"

namespace rodtemp::cli {

namespace {
bool endsWith(std::string_view path, std::string_view extension) {
    // Only the path is folded to lower case, so `extension` must be given in lower case: P.PNG
    // matches .png.
    return path.size() >= extension.size() &&
           std::equal(extension.rbegin(), extension.rend(), path.rbegin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

// The plug-in's function; null with `error` set when it cannot be loaded.
rodtemp_plot_profile_fn* loadPlugin(std::string& error) {
    return reinterpret_cast<rodtemp_plot_profile_fn*>(
        pluginSymbol(RODTEMP_PLOT_PLUGIN, kPlotProfileSymbol, "--plot", "plotting plug-in", error));
}
}  // namespace

bool plotFileNameAccepted(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "--plot: the file name is empty";
        return false;
    }
    if (!endsWith(path, ".png") && !endsWith(path, ".svg")) {
        error = "--plot: " + quotedShort(path) + " must end in .png or .svg";
        return false;
    }
    return true;
}

bool plotProfile(const std::vector<ProfilePoint>& profile, const std::vector<ChainProfilePoint>& faces,
                 const std::string& path, const PlotNumbers& numbers, std::string& error) {
    if (!plotFileNameAccepted(path, error)) return false;
    rodtemp_plot_profile_fn* const plot = loadPlugin(error);
    if (plot == nullptr) return false;
    std::vector<rodtemp_plot_point> points;
    points.reserve(profile.size() + faces.size());
    for (const ProfilePoint& p : profile) points.push_back({p.r, p.T, 0});
    // The faces follow the rod's points, which carry 0 where a face carries its layer.
    for (const ChainProfilePoint& p : faces) points.push_back({p.r, p.T, static_cast<int>(p.layer)});
    const int format = endsWith(path, ".svg") ? RODTEMP_PLOT_SVG : RODTEMP_PLOT_PNG;
    char message[512] = "";
    // Holds pointers into the strings of `numbers`, which must outlive the call.
    const rodtemp_plot_style style{numbers.decimalSeparator.c_str(), numbers.minusSign.c_str(), numbers.meltingPoint};
    // Only 1 counts as success.
    if (plot(points.data(), points.size(), format, path.c_str(), &style, message, sizeof message) == 1) return true;
    error = message;
    return false;
}

}  // namespace rodtemp::cli
