#include "runtime/qt/run_with_qt_screen.h"

#include <unistd.h>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/identity.h"
#include "runtime/qt/exit_when_shown.h"
#include "runtime/qt/qt_screen.h"

namespace rt::qt {
namespace {

constexpr int NoDisplay = 2;

std::string programName = "brindleworth";
std::string firstStartupWarning;

bool Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

// While the display is being opened, Qt's complaints are kept back; a fatal one becomes the one
// line the user sees, and the process ends without Qt's abort.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        if (firstStartupWarning.empty()) firstStartupWarning = message.toStdString();  // the cause, usually
        return;
    }
    std::string why = firstStartupWarning.empty() ? message.section('\n', 0, 0).toStdString() : firstStartupWarning;
    std::fprintf(stderr, "%s: cannot open a display for the windows (%s)\n", programName.c_str(), why.c_str());
    std::fflush(stderr);
    _exit(NoDisplay);
}

// The program's icon, rendered when it was built. The pixmaps keep its plain ARGB (no conversion
// to the premultiplied form at start), which is also the form the window manager is given.
QIcon WindowIcon() {
    QIcon icon;
    for (const WindowIconSize& s : Identity().windowIcon) {
        const QImage image(reinterpret_cast<const uchar*>(s.pixels), s.size, s.size, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

}  // namespace

int RunWithQtScreen(int argc, char** argv, const std::function<int()>& program) {
    if (argc > 0 && argv[0]) {
        std::string name = argv[0];
        programName = name.substr(name.find_last_of('/') + 1);
    }
    // Qt's own -display and -platform options name a display too.
    bool named = std::any_of(argv + 1, argv + argc, [](const char* a) {
        return std::strcmp(a, "-display") == 0 || std::strcmp(a, "-platform") == 0;
    });
    if (!named && !Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     programName.c_str());
        return NoDisplay;
    }
    QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    if (!Identity().windowIcon.empty()) QApplication::setWindowIcon(WindowIcon());
    // The launcher's names, so that a shell groups the windows under its icon: the desktop file
    // (the Wayland app id) and the X11 window class, whatever name the program was started by.
    if (!Identity().desktopId.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(Identity().desktopId));
    if (!Identity().windowClass.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(Identity().windowClass));
    ExitWhenShown exitWhenShown;
    if (ExitWhenShown::Asked()) application.installEventFilter(&exitWhenShown);
    QtScreen screen;
    return program();
}

}  // namespace rt::qt
