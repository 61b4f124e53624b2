#pragma once
// Qt aborts with a core dump when it cannot open a display. The window's
// program instead says so in one line and exits 1.

namespace rodtemp::app {

// Call before QApplication is constructed.
void exitClearlyWithoutDisplay();
// Call once it is: later messages take Qt's usual way again.
void displayIsUp();

}  // namespace rodtemp::app
