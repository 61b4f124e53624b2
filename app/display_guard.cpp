#include "display_guard.hpp"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rodtemp::app {

namespace {
QtMessageHandler qtHandler = nullptr;
std::vector<std::string> heldWarnings;

// While the platform starts, Qt's messages are held back: when it fails they
// are noise before one clear line, and when it succeeds they are printed.
void startupHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(
            "rodtemp: cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?); "
            "rodtemp-cli works without one\n",
            stderr);
        std::_Exit(1);
    }
    if (type != QtDebugMsg && type != QtInfoMsg) heldWarnings.push_back(message.toStdString());
}
}  // namespace

void exitClearlyWithoutDisplay() { qtHandler = qInstallMessageHandler(startupHandler); }

void displayIsUp() {
    qInstallMessageHandler(qtHandler);
    for (const std::string& warning : heldWarnings) std::fprintf(stderr, "%s\n", warning.c_str());
    heldWarnings.clear();
}

}  // namespace rodtemp::app
