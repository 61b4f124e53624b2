#include "plot.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/message.hpp"
#include "cli/plot_plugin.hpp"

namespace rodtemp::cli {

namespace {
bool endsWith(std::string_view path, std::string_view extension) {
    return path.size() >= extension.size() &&
           std::equal(extension.rbegin(), extension.rend(), path.rbegin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

// The plug-in's function; null with `error` set when it cannot be loaded. The
// plug-in lies at one place relative to rodtemp-cli, RODTEMP_PLOT_PLUGIN,
// both installed and in the build tree, so nothing in the environment has
// to point to it.
rodtemp_plot_profile_fn* loadPlugin(std::string& error) {
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = "--plot: cannot find the plotting plug-in: /proc/self/exe: " + failure.message();
        return nullptr;
    }
    const std::filesystem::path path = (self.parent_path() / RODTEMP_PLOT_PLUGIN).lexically_normal();
    // RTLD_NOW: a library the plug-in needs and cannot have is reported here,
    // by name, rather than ending the run halfway through a picture.
    void* plugin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        error = "--plot: cannot load the plotting plug-in: " + printable(::dlerror());
        return nullptr;
    }
    auto* plot = reinterpret_cast<rodtemp_plot_profile_fn*>(::dlsym(plugin, kPlotProfileSymbol));
    if (plot == nullptr) {
        error = "--plot: cannot load the plotting plug-in: " + printable(::dlerror());
        ::dlclose(plugin);
        return nullptr;
    }
    // Never closed: Qt is not made to be unloaded, and the run ends soon after
    // its picture.
    return plot;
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

bool plotProfile(const std::vector<ProfilePoint>& profile, const std::string& path, std::string& error) {
    if (!plotFileNameAccepted(path, error)) return false;
    rodtemp_plot_profile_fn* const plot = loadPlugin(error);
    if (plot == nullptr) return false;
    std::vector<rodtemp_plot_point> points;
    points.reserve(profile.size());
    for (const ProfilePoint& p : profile) points.push_back({p.r, p.T});
    const int format = endsWith(path, ".svg") ? RODTEMP_PLOT_SVG : RODTEMP_PLOT_PNG;
    char message[512] = "";
    if (plot(points.data(), points.size(), format, path.c_str(), message, sizeof message) == 1) return true;
    error = message;
    return false;
}

}  // namespace rodtemp::cli
