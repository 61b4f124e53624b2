# Lays out the page's folder of static files: copies the page's own files,
# Debian's Chart.js and the icon next to the module the build wrote there,
# and writes the service worker with a cache named for the content of all
# of them, so that any change reaches people who have the page offline.
#   cmake -DSITE=<folder> -DSOURCE=<web folder> -DICON=<svg> -DCHART=<chart.min.js> -DWORDS=<words.js>
#         -DVERSION=<x.y.z> -DFILES=<a;b> -P site.cmake
# The window's caption names the page and the installed app, and a line
# describes them, from the table of words.
file(READ "${SOURCE}/../words/words.json" words)
string(JSON RODTEMP_CAPTION GET "${words}" caption ru)
string(STRIP "${RODTEMP_CAPTION}" RODTEMP_CAPTION)
string(JSON RODTEMP_DESCRIPTION GET "${words}" pageDescription ru)
set(RODTEMP_VERSION "${VERSION}")
foreach(file IN LISTS FILES)
    if(file MATCHES "\\.(html|webmanifest)$")
        configure_file("${SOURCE}/${file}" "${SITE}/${file}" @ONLY)
    else()
        configure_file("${SOURCE}/${file}" "${SITE}/${file}" COPYONLY)
    endif()
endforeach()
configure_file("${ICON}" "${SITE}/rodtemp.svg" COPYONLY)
configure_file("${CHART}" "${SITE}/chart.min.js" COPYONLY)
configure_file("${WORDS}" "${SITE}/words.js" COPYONLY)

set(served ${FILES} rodtemp.svg chart.min.js words.js rodtemp.js rodtemp.wasm rodtemp-questions.js rodtemp-questions.wasm rodtemp-batch.js rodtemp-batch.wasm)
list(SORT served)
set(digests "")
set(quoted "")
foreach(file IN LISTS served)
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
    list(APPEND quoted "\"${file}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 RODTEMP_SITE_VERSION)
list(JOIN quoted ", " RODTEMP_SITE_FILES)
configure_file("${SOURCE}/service-worker.js.in" "${SITE}/service-worker.js" @ONLY)
