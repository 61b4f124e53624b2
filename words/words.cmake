# Writes the words of words.json for both sides: words.hpp, a constant a
# word in a namespace a language (rodtemp::words::ru::caption), and
# words.js, the same table for the page's scripts (WORDS.caption.ru).
#   cmake -DSOURCE=words.json -DHEADER=out/words.hpp -DSCRIPT=out/words.js -P words.cmake
file(READ "${SOURCE}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(languages "")
foreach(i RANGE ${last})
    string(JSON key MEMBER "${json}" ${i})
    if(key STREQUAL "_")
        continue()
    endif()
    string(JSON spoken LENGTH "${json}" "${key}")
    math(EXPR lastLanguage "${spoken} - 1")
    foreach(j RANGE ${lastLanguage})
        string(JSON language MEMBER "${json}" "${key}" ${j})
        string(JSON text GET "${json}" "${key}" "${language}")
        # A C++ string literal of the text.
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        string(REPLACE "\r" "\\r" text "${text}")
        string(REPLACE "\n" "\\n" text "${text}")
        list(APPEND languages ${language})
        string(APPEND body_${language} "inline constexpr std::string_view ${key} = \"${text}\";\n")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES languages)
set(header "// The words people read, from words/words.json by words/words.cmake; not\n")
string(APPEND header "// edited by hand.\n#pragma once\n\n#include <initializer_list>\n#include <string>\n#include <string_view>\n#include <utility>\n\n")
string(APPEND header [=[namespace rodtemp::words {

// `text` with each {name} of `values` filled in.
inline std::string filled(std::string_view text,
                          std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out(text);
    for (const auto& [name, value] : values) {
        std::string marker(1, '{');
        marker.append(name).push_back('}');
        for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + value.size())) {
            out.replace(at, marker.size(), value);
        }
    }
    return out;
}

}  // namespace rodtemp::words

]=])
foreach(language ${languages})
    string(APPEND header "namespace rodtemp::words::${language} {\n\n${body_${language}}\n}  // namespace rodtemp::words::${language}\n")
endforeach()
file(WRITE "${HEADER}.new" "${header}")
file(COPY_FILE "${HEADER}.new" "${HEADER}" ONLY_IF_DIFFERENT)
file(REMOVE "${HEADER}.new")
if(SCRIPT)
    # The page speaks Russian; what it says in English comes from its
    # modules, so the script carries the Russian words alone.
    set(page "${json}")
    foreach(i RANGE ${last})
        string(JSON key MEMBER "${json}" ${i})
        string(JSON russian ERROR_VARIABLE none GET "${json}" "${key}" ru)
        if(key STREQUAL "_" OR none)
            string(JSON page REMOVE "${page}" "${key}")
        endif()
    endforeach()
    file(WRITE "${SCRIPT}" "// The words people read, from words/words.json; not edited by hand.\n// eslint-disable-next-line no-unused-vars\nconst WORDS = Object.freeze(${page});\n")
endif()
