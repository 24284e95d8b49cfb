// Controls placed in definition units on real windows, whatever the window font.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "runtime/presentation.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/qt/qt_screen.h"
#include "runtime/window.h"

namespace {

// A row of buttons that fills the window's width to its right edge, as the message dialog's does.
rt::WindowDef ButtonRow() {
    // Eight buttons of 36 units stand 40 apart from x 4, so 4 units are free before each. The
    // last, k = 7, starts at 284 and ends at 284 + 36 = 320, the window's own width. The edge test
    // relies on this sum, so a change to one of these numbers needs a change to the others.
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

// A note on a fixed white and a line fixed black, the text colour and the window's left to the theme.
rt::WindowDef FixedColours() {
    // The order of the controls gives their numbers: ?NOTE is control 1 and ?LINE control 2, which
    // is how the dark theme test looks them up.
    return {.module = "LayoutTest",
            .label = "COLOURS",
            .caption = "Colours",
            .w = 200,
            .h = 80,
            .controls = {{.name = "?NOTE",
                          .kind = rt::ControlKind::Prompt,
                          .text = "Note",
                          .x = 10,
                          .y = 10,
                          .w = 60,
                          .h = 20,
                          .colours = {0x00FFFFFFu}},
                         {.name = "?LINE",
                          .kind = rt::ControlKind::Line,
                          .x = 150,
                          .y = 10,
                          .w = -40,
                          .h = 50,
                          .colours = {0x00000000u}}}};
}

// The strongest contrast any pixel of the area has with the colour.
double BestContrast(const QImage& image, QRect area, uint32_t against) {
    // 1 is the ratio of a colour with itself, the lowest there is, so an area without pixels
    // counts as no contrast.
    double best = 1;
    // QRect's bottom and right are the last row and column inside it, hence <= in both loops. The
    // area has to be given in the image's own coordinates.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::max(best, rt::present::ContrastRatio(rt::qt::ToColour(image.pixelColor(x, y)), against));
        }
    }
    return best;
}

}  // namespace

// Qt Test runs each private slot as a test, and feeds a slot from the one that has its name with
// _data added. Each test makes its QtScreen before it opens a window and frees the window while
// that screen still exists, as the screen is a local that goes at the end of the slot.
class LayoutOnQt : public QObject {
    Q_OBJECT
private slots:
    // The column's name and type must match the QFETCH in the test, which then runs once for each
    // size, with the size as the row's name, such as 9.5.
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
        // Set for the whole application before the window is made, so that the window is laid out
        // in this font from the start.
        QApplication::setFont(font);
        static const rt::WindowDef def = ButtonRow();
        rt::RegisterWindowDefinition(def);
        rt::qt::QtScreen screen;
        rt::Window* window = rt::pwopen("LayoutTest", "ROW", {});
        rt::OPENwindow(window);
        QWidget* shown = screen.WindowWidget(*window);
        QVERIFY(shown);
        // The first pixel past the previous button. If a button covers pixels 6 to 59 this becomes
        // 60, and the next must start at 61 or later, so buttons that overlap or touch both fail.
        // The 0 to begin with keeps the first button off the window's left edge.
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

    // Under a dark theme, what the definition leaves open is chosen to stand out from what it fixes.
    void FixedColoursStandOutUnderADarkTheme() {
        // Two roles change and the rest of the palette stays as it was. The palette is set before
        // the window opens, since the colours left open are to be chosen against it.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        QApplication::setPalette(dark);
        static const rt::WindowDef def = FixedColours();
        rt::RegisterWindowDefinition(def);
        rt::qt::QtScreen screen;
        rt::Window* window = rt::pwopen("LayoutTest", "COLOURS", {});
        rt::OPENwindow(window);
        QWidget* shown = screen.WindowWidget(*window);
        QVERIFY(shown);
        const QImage image = shown->grab().toImage();
        // QImage::save does not create folders, so the folder is made first; mkpath also succeeds
        // when it is there already.
        QDir().mkpath(BRW_SCREENSHOTS);
        image.save(QStringLiteral(BRW_SCREENSHOTS "/fixed-colours-dark.png"));
        const QRect note = screen.ControlWidget(*window, 1)->geometry(),
                    line = screen.ControlWidget(*window, 2)->geometry();
        // The theme's own text, 0xEEEEEE, would have a ratio of only about 1.2 with white by the
        // WCAG formula. One pixel with enough contrast passes, because the edges of letters are
        // blended and would fail a stricter measure.
        QVERIFY2(BestContrast(image, note, 0xFFFFFF) >= rt::present::MinTextContrast, "the note's text on its white");
        const uint32_t windowColour = rt::qt::ToColour(dark.color(QPalette::Window));
        // Measured against the theme's window colour: plain black on 0x303030 comes to about 1.6
        // by the WCAG formula.
        QVERIFY2(BestContrast(image, line, windowColour) >= rt::present::MinLineContrast, "the line on the window");
        rt::freewindow(window);
        QApplication::setPalette(before);
    }

    // A stored text's control characters show in a list cell written out, as caret notation.
    void AControlCharacterInAListCellIsWrittenOut() {
        static const rt::WindowDef def{.module = "LayoutTest",
                                       .label = "LIST",
                                       .caption = "List",
                                       .w = 200,
                                       .h = 80,
                                       .controls = {{.name = "?LIST",
                                                     .kind = rt::ControlKind::List,
                                                     .x = 4,
                                                     .y = 4,
                                                     .w = 190,
                                                     .h = 70,
                                                     .format = "120L(2)|M~Note~@s60@"}}};
        rt::RegisterWindowDefinition(def);
        rt::qt::QtScreen screen;
        rt::Window* window = rt::pwopen("LayoutTest", "LIST", {});
        // Row -1 asks for the number of rows, which is answered as text like a cell. The lambda
        // captures nothing, so it converts to the plain function pointer that the property below
        // takes.
        rt::ListQuery query = [](void*, int32_t row, int16_t) -> std::string {
            return row == -1 ? "1" : "tab\there, escape\x1b]0;x";
        };
        rt::SetPropV(window, rt::PropListQuery, reinterpret_cast<void*>(query), 1);
        rt::OPENwindow(window);
        screen.ShowWindows();
        auto* list = qobject_cast<QTableView*>(screen.ControlWidget(*window, 1));
        QVERIFY(list);
        // Caret notation adds 0x40 to the character's code: tab, 0x09, becomes ^I (0x49) and
        // escape, 0x1b, becomes ^[ (0x5B). The ] after it is the text's own and stays as it is.
        QCOMPARE(list->model()->index(0, 0).data().toString(), QString("tab^Ihere, escape^[]0;x"));
        QDir().mkpath(BRW_SCREENSHOTS);
        screen.WindowWidget(*window)->grab().save(QStringLiteral(BRW_SCREENSHOTS "/list-control-pictures.png"));
        rt::freewindow(window);
    }

    // Columns that fill the list's width but for a little fit beside the scroll bar of a long list:
    // no horizontal scroll bar, and the last column ends where the rows' area does.
    void AListsColumnsFitBesideItsScrollBar() {
        // The columns add up to 44 + 64 + 40 + 48 + 96 = 292 of the list's 300 units, so the 8
        // left over are all there is to spare when a scroll bar takes its share.
        static const rt::WindowDef def{.module = "LayoutTest",
                                       .label = "FIT",
                                       .caption = "Fit",
                                       .w = 316,
                                       .h = 120,
                                       .controls = {{.name = "?LIST",
                                                     .kind = rt::ControlKind::List,
                                                     .x = 8,
                                                     .y = 8,
                                                     .w = 300,
                                                     .h = 100,
                                                     .format = "44L(2)|M~Date~@s10@64L(2)|M~Method~@s16@"
                                                               "40R(2)|M~Quantity~@n-14@48R(2)|M~Fee~@n-10.2@"
                                                               "96L(2)|M~Note~@s60@"}}};
        rt::RegisterWindowDefinition(def);
        rt::qt::QtScreen screen;
        rt::Window* window = rt::pwopen("LayoutTest", "FIT", {});
        // Row -1 is answered with the number of rows and row -2 with 5, the number of columns in
        // the format above.
        rt::ListQuery query = [](void*, int32_t row, int16_t) -> std::string {
            return row == -1 ? "1000" : row == -2 ? "5" : "cell";
        };
        rt::SetPropV(window, rt::PropListQuery, reinterpret_cast<void*>(query), 1);
        rt::OPENwindow(window);
        screen.ShowWindows();
        auto* list = qobject_cast<QTableView*>(screen.ControlWidget(*window, 1));
        QVERIFY(list);
        // The list's own scroll bar is shown for its thousand rows.
        QTRY_VERIFY(std::ranges::any_of(list->findChildren<QScrollBar*>(), [list](QScrollBar* bar) {
            // The view's built-in vertical bar is among its children too and is passed over, so a
            // second, visible one has to be found. The check is repeated while events are
            // processed, as the bar may appear after the window does.
            return bar->orientation() == Qt::Vertical && bar != list->verticalScrollBar() && bar->isVisible();
        }));
        QDir().mkpath(BRW_SCREENSHOTS);
        screen.WindowWidget(*window)->grab().save(QStringLiteral(BRW_SCREENSHOTS "/list-columns-fit.png"));
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // The header's length is the sum of its column widths and the viewport is what remains
        // beside the scroll bar, so equality rules out both a cut column and an empty strip.
        QCOMPARE(list->horizontalHeader()->length(), list->viewport()->width());
        rt::freewindow(window);
    }
};

// Supplies a main that creates the QApplication and runs the slots. The .moc below is needed
// because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(LayoutOnQt)
#include "qt_layout_test.moc"
