// A bare Qt 6 window of the main window's size, the yardstick for the window's start.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1202, 536);
    window.show();
    return QApplication::exec();
}
