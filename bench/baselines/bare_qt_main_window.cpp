// The start-up baseline: a bare Qt 6 program, built on its own, that shows the widgets of the
// program's main window at the same places (the word-wrapped prompt, the group box, four radios,
// two buttons). Under BRW_EXIT_WHEN_SHOWN it ends when the window is exposed, by the program's own
// header-only filter (nothing of the program is linked).
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "runtime/qt/exit_when_shown.h"

namespace {

// Window definition units to pixels, from the application font as the program converts them.
struct Units {
    double across = 1, down = 1;
    explicit Units(const QFont& font) {
        QFontMetricsF metrics(font);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        across = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
        down = metrics.height() / 8.0;
    }
    int X(int u) const { return static_cast<int>(std::lround(u * across)); }
    int Y(int u) const { return static_cast<int>(std::lround(u * down)); }
};

// A size not given is the widget's own; one that is given needs no measuring.
void Place(QWidget* w, const Units& u, int x, int y, int width = -1, int height = -1) {
    const QSize hint = width < 0 || height < 0 ? w->sizeHint() : QSize();
    w->setGeometry(u.X(x), u.Y(y), width < 0 ? hint.width() : u.X(width), height < 0 ? hint.height() : u.Y(height));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    rt::qt::ExitWhenShown exitWhenShown;
    if (rt::qt::ExitWhenShown::Asked()) application.installEventFilter(&exitWhenShown);
    Units u(QApplication::font());
    QWidget window(nullptr, Qt::Window);
    window.setWindowTitle("Caption");
    window.resize(u.X(260), u.Y(148));
    auto* prompt = new QLabel(&window);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt->setText(
        "The next window contains a sheet with four tabs.\n\n"
        "Normally, you would pick up \"Method\" from a config file.");
    Place(prompt, u, 19, 11, 190, 39);
    auto* group = new QGroupBox("Method:", &window);
    const char* radios[] = {"1", "2", "3", "4"};
    const int rows[] = {64, 74, 85, 96};
    int radioWidth = 0;
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(radios[i], &window);
        Place(radio, u, 90, rows[i]);
        radioWidth = std::max(radioWidth, radio->width());
    }
    // The group box encloses its radios, with their margin on both sides.
    group->setGeometry(u.X(80), u.Y(53), 2 * u.X(10) + radioWidth, u.Y(58));
    group->lower();
    Place(new QPushButton("&Ok", &window), u, 76, 120, 36);
    Place(new QPushButton("&Cancel", &window), u, 132, 120);
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return application.exec();
}
