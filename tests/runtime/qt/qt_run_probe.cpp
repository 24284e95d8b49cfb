// A program whose whole work is to return 7, run on the Qt screen. With "message-box-at-quit" it
// shows a message box and is sent SIGTERM while the box waits: it returns 5 when the box gave
// way with its default answer.
#include <QTimer>
#include <csignal>
#include <cstring>

#include "runtime/messagebox.h"
#include "runtime/qt/run_with_qt_screen.h"
#include "runtime/quit.h"

int main(int argc, char** argv) {
    bool atQuit = argc > 1 && std::strcmp(argv[1], "message-box-at-quit") == 0;
    if (atQuit) rt::quit::InstallSignalHandlers();
    return rt::qt::RunWithQtScreen(argc, argv, [atQuit] {
        if (!atQuit) return 7;
        QTimer::singleShot(300, [] { std::raise(SIGTERM); });
        const rt::ButtonCode answer = rt::MessageBox("Stop?", "Probe", "",
                                                     rt::ButtonCode::ButtonYes | rt::ButtonCode::ButtonNo,
                                                     rt::ButtonCode::ButtonNo, 0);
        return answer == rt::ButtonCode::ButtonNo ? 5 : 1;
    });
}
