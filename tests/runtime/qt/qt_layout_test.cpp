// Controls placed in definition units on real windows, whatever the window font.
#include <QApplication>
#include <QTest>

#include "runtime/qt/qt_screen.h"
#include "runtime/window.h"

namespace {

// A row of buttons that fills the window's width to its right edge, as the message dialog's does.
rt::WindowDef ButtonRow() {
    rt::WindowDef def{.module = "LayoutTest", .label = "ROW", .caption = "Row", .w = 320, .h = 96};
    for (int k = 0; k < 8; ++k) {
        def.controls.push_back({.name = "?BUTTON" + std::to_string(k + 1),
                                .kind = rt::ControlKind::Button,
                                .text = "Button",
                                .x = 4 + 40 * k,
                                .y = 80,
                                .w = 36,
                                .h = 14});
    }
    return def;
}

}  // namespace

class LayoutOnQt : public QObject {
    Q_OBJECT
private slots:
    void ControlsKeepTheirEdgesInsideTheWindow_data() {
        QTest::addColumn<qreal>("points");
        for (qreal points : {7.0, 8.0, 9.0, 9.5, 10.0, 11.0, 12.0, 13.5, 14.0, 16.0}) {
            QTest::newRow(qPrintable(QString::number(points))) << points;
        }
    }
    void ControlsKeepTheirEdgesInsideTheWindow() {
        QFETCH(qreal, points);
        const QFont before = QApplication::font();
        QFont font = before;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        static const rt::WindowDef def = ButtonRow();
        rt::RegisterWindowDefinition(def);
        rt::qt::QtScreen screen;
        rt::Window* window = rt::pwopen("LayoutTest", "ROW", {});
        rt::OPENwindow(window);
        QWidget* shown = screen.WindowWidget(*window);
        QVERIFY(shown);
        int left = 0;
        for (int n = 1; n <= 8; ++n) {
            QRect r = screen.ControlWidget(*window, n)->geometry();
            QVERIFY2(r.left() > left, qPrintable(QString("button %1 starts at %2").arg(n).arg(r.left())));
            left = r.right() + 1;
        }
        // The last button ends on the window's edge, not past it.
        QCOMPARE(left, shown->width());
        rt::freewindow(window);
        QApplication::setFont(before);
    }
};

QTEST_MAIN(LayoutOnQt)
#include "qt_layout_test.moc"
