# Sets the project up for WebAssembly (Debian's emscripten): what the page
# needs of the build, and what the toolchain lacks. Included from the top
# CMakeLists.txt when the toolchain is emscripten's.

foreach(feature GUI PYTHON BENCH FUZZ)
    if(RODTEMP_BUILD_${feature})
        message(FATAL_ERROR "RODTEMP_BUILD_${feature} has no WebAssembly build; use the wasm preset")
    endif()
endforeach()

# GMP for wasm32, built from Debian's source package by tools/wasm-gmp.sh.
set(RODTEMP_WASM_GMP "${PROJECT_SOURCE_DIR}/build/wasm-gmp" CACHE PATH "GMP built for WebAssembly")
if(NOT EXISTS "${RODTEMP_WASM_GMP}/lib/pkgconfig/gmpxx.pc")
    message(FATAL_ERROR "No GMP for WebAssembly in ${RODTEMP_WASM_GMP}: run bash tools/wasm-gmp.sh")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${RODTEMP_WASM_GMP}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${RODTEMP_WASM_GMP}")

# The static libraries are linked into one module: position-independent
# code would only make every global access go through a table.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(CMAKE_CXX_COMPILE_OPTIONS_PIC "")

# Header-only libraries of the host, each through a folder that holds it
# alone: /usr/include itself would put the host's C library in front of the
# WebAssembly one.
find_path(RODTEMP_FAST_FLOAT_ROOT fast_float/fast_float.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
file(GLOB dragonbox_roots /usr/include/dragonbox-1.*)
if(NOT RODTEMP_FAST_FLOAT_ROOT OR NOT dragonbox_roots)
    message(FATAL_ERROR "The WebAssembly build needs libfast-float-dev and libdragonbox-dev")
endif()
list(GET dragonbox_roots 0 dragonbox_root)
set(host_headers "${PROJECT_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${host_headers}")
file(CREATE_LINK "${RODTEMP_FAST_FLOAT_ROOT}/fast_float" "${host_headers}/fast_float" SYMBOLIC)
file(CREATE_LINK "${dragonbox_root}/dragonbox" "${host_headers}/dragonbox" SYMBOLIC)
find_path(RODTEMP_HWY_ROOT hwy/highway.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RODTEMP_HWY_ROOT)
    message(FATAL_ERROR "The WebAssembly build needs libhwy-dev's headers")
endif()
file(CREATE_LINK "${RODTEMP_HWY_ROOT}/hwy" "${host_headers}/hwy" SYMBOLIC)
include_directories(SYSTEM "${host_headers}")
add_library(dragonbox::dragonbox INTERFACE IMPORTED)

# Every source sees the pieces of <bit> and <charconv> that emscripten's
# libc++ lacks, under their standard names.
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/std_gaps.hpp")
# The core asks for -fno-semantic-interposition, which means nothing here.
add_compile_options(-Wno-unused-command-line-argument)

# Each module is optimised whole at its link: the batch's reading, solving
# and writing of a row lie in four libraries, and inlined across them the
# page's batch ran about 7 % faster under node, and each module came out
# smaller. Floating point is untouched: the same operations in the same
# order (core_test.mjs compares the bits with the native build's).
add_compile_options(-flto)
add_link_options(-flto)
