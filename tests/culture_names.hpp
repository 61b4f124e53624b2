#pragma once
// The locale names the stored culture table must answer as ICU does: every
// locale ICU lists, each as users also write it (a hyphen for the
// underscore, in lower case, without its script), and the POSIX names of
// the C library's locales.

#include <unicode/locid.h>

#include <string>
#include <vector>

namespace rodtemp::testing {

inline std::vector<std::string> cultureNamesToStore() {
    std::vector<std::string> names;
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        const std::string id = available[i].getName();
        names.push_back(id);
        std::string hyphens = id, lower = id;
        for (char& c : hyphens) c = c == '_' ? '-' : c;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        names.push_back(hyphens);
        names.push_back(lower);
        const std::string script = available[i].getScript();
        if (!script.empty() && available[i].getCountry()[0] != '\0') {
            names.push_back(std::string(available[i].getLanguage()) + "_" + available[i].getCountry());
        }
    }
    // What LANG and --locale say on glibc systems.
    for (const char* posix : {"ru_RU.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "uk_UA.UTF-8", "ar_SA.UTF-8", "ar_EG.UTF-8",
                              "fa_IR.UTF-8", "hi_IN.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8", "sr_RS@latin", "be_BY@latin",
                              "nb_NO.UTF-8", "no_NO.UTF-8", "C.UTF-8", "POSIX"}) {
        names.emplace_back(posix);
    }
    return names;
}

}  // namespace rodtemp::testing
