/*
 * Shows one form and exits with the event loop's code.
 */
#include <QApplication>

#include "display_guard.hpp"
#include "ui/my_form.hpp"

int main(int argc, char** argv) {
    rodtemp::app::exitClearlyWithoutDisplay();
    QApplication application(argc, argv);
    rodtemp::app::displayIsUp();
    // Declared after application, so it is destroyed first.
    MyForm form;
    form.show();
    return application.exec();
}
