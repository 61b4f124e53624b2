#pragma once
// Plug-ins rodtemp-cli loads for one option alone (the picture for --plot,
// the culture for --locale), so that every other run starts without their
// libraries: each found at one place relative to rodtemp-cli, installed and
// in the build tree alike, and checked before it is mapped.

#include <string>

namespace rodtemp::cli {

// The symbol `symbol` of the plug-in at `relativePath` from rodtemp-cli's
// own folder, or null with `error` set ("<option>: cannot load the <noun>:
// why"). A plug-in once loaded stays loaded.
void* pluginSymbol(const char* relativePath, const char* symbol, const std::string& option, const std::string& noun,
                   std::string& error);

}  // namespace rodtemp::cli
