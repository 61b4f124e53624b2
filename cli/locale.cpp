// The culture --locale names (locale.hpp).
#include "locale.hpp"

#include "cli/culture_plugin.hpp"
#include "cli/message.hpp"
#include "cli/plugin_loader.hpp"

namespace rodtemp::cli {

std::optional<text::NumberCulture> cultureNamed(std::string_view locale, std::string& error) {
    // The cast is unchecked: only the versioned symbol name ties the plug-in's function to this
    // signature.
    auto* culture = reinterpret_cast<rodtemp_culture_fn*>(
        pluginSymbol(RODTEMP_CULTURE_PLUGIN, kCultureSymbol, "--locale", "culture plug-in", error));
    if (culture == nullptr) return std::nullopt;
    rodtemp_culture_texts found{};
    // The view may lack a NUL, so a temporary string supplies one and lives until the call
    // returns.
    switch (culture(std::string(locale).c_str(), &found)) {
        case 1:
            return culture_texts::toCulture(found);
        case 0:
            error = "--locale: no number conventions known for " + quotedShort(locale);
            return std::nullopt;
        // The plug-in's −1: a text too long for its field, or an exception caught there.
        default:
            error = "--locale: the culture plug-in could not give the conventions of " + quotedShort(locale);
            return std::nullopt;
    }
}

}  // namespace rodtemp::cli
