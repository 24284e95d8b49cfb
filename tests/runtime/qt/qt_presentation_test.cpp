// The presentation cases on the Qt screen, offscreen: real widgets, keys sent to the focused one.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "../presentation_cases.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/qt/qt_screen.h"
#include "runtime/qt/qt_window.h"
#include "runtime/qt/window_accessible.h"

namespace {

// Answers the shared presentation cases with live widgets: presentation::Run calls the overrides,
// and these turn a runtime window or a control number into a widget through the one QtScreen the
// probe owns. Keys pass through Target, which prefers the focused widget, and many overrides run
// processEvents first, so that pending events are handled before input is sent or state is read.
// Positions and sizes are handed back in definition units, converted by the window's own Units().
// The test class at the end runs the cases as a single test and gets the failures back as strings.
class QtProbe : public presentation::Probe {
public:
    void Show() override {
        screen_.ShowWindows();
        if (rt::Window* top = rt::TargetWindow()) {
            QWidget* widget = screen_.WindowWidget(*top);
            // Focus() and Target() ask QApplication::focusWidget(), which needs an active window,
            // so Show() activates the target window and waits for that before the cases go on.
            QApplication::setActiveWindow(widget);
            QVERIFY(QTest::qWaitForWindowActive(widget));
        }
    }
    bool Shown(rt::Window& window, int control) override {
        QWidget* widget = screen_.ControlWidget(window, control);
        return widget && widget->isVisible();
    }
    void Tab(rt::Window& window, int step) override { Key(window, step > 0 ? Qt::Key_Tab : Qt::Key_Backtab); }
    // The control whose widget has the keyboard focus.
    int Focus(rt::Window& window) override {
        auto* w = static_cast<rt::qt::QtWindow*>(screen_.WindowWidget(window));
        return w ? w->ControlOf(QApplication::focusWidget()) : 0;
    }
    void Enter(rt::Window& window) override { Key(window, Qt::Key_Return); }
    void Type(rt::Window& window, const std::string& text) override {
        QApplication::processEvents();
        QTest::keyClicks(Target(window), QString::fromStdString(text));
    }
    // Drawn on the window's background rather than the field's.
    bool LooksReadOnly(rt::Window& window, int entry) override {
        QWidget* widget = screen_.ControlWidget(window, entry);
        return widget && widget->palette().color(QPalette::Base) == widget->palette().color(QPalette::Window);
    }
    void Accelerator(rt::Window& window, char letter) override {
        QApplication::processEvents();
        // Expects a lower-case letter: Qt's letter keys run in order from Key_A, so 'c' gives
        // Key_A + 2, which is Key_C.
        QTest::keyClick(Target(window), static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
        QApplication::processEvents();
    }
    // The note the window shows for the entry, in the window's own pixels.
    Note RefusalNote(rt::Window& window, int entry) override {
        QApplication::processEvents();
        QWidget* top = screen_.WindowWidget(window);
        QWidget* edit = screen_.ControlWidget(window, entry);
        const QString name = QString::fromLatin1(rt::qt::RefusalNotePrefix) + QString::number(entry);
        // The note is found by its object name, the prefix followed by the entry's control number,
        // and only among the window's direct children.
        auto* note = top ? top->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly) : nullptr;
        if (!note || !edit || !note->isVisible()) return {};
        // The entry may sit deeper in the widget tree, so its corner is mapped to the window. The
        // note is a direct child, so its geometry is in window coordinates already.
        const QRect field(edit->mapTo(top, QPoint()), edit->size()), shown = note->geometry();
        return {.shown = !note->text().isEmpty(),
                .below = shown.top() > field.bottom(),
                .inside = shown.left() >= 0 && shown.right() < top->width(),
                .atEntry = shown.left() == field.left()};
    }
    // The centre is found in pixels; the core is told the nearest units.
    int PositionSlack() const override { return 1; }
    // The view shows the rows from the row after its model's top: the user scrolls to a row not in
    // view before clicking it.
    void ClickRow(rt::Window& window, int list, int row) override {
        auto* view = dynamic_cast<rt::qt::ListView*>(screen_.ControlWidget(window, list));
        if (!view) return;
        QApplication::processEvents();
        // Rows count from 1, and the view shows rows top + 1 to top + WholeRows(). With top 5 and
        // 4 whole rows, rows 6 to 9 need no scrolling, while row 10 asks for ScrollTo(9).
        if (const int top = Top(*view); row <= top || row > top + view->WholeRows()) view->ScrollTo(row - 1);
        // Top is read again because the scroll may have changed it. With top 7, row 10 is row 2 of
        // the model.
        const QRect cell = view->visualRect(view->model()->index(row - 1 - Top(*view), 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void ListKey(rt::Window& window, rt::present::ListKey key) override {
        using rt::present::ListKey;
        switch (key) {
            case ListKey::Up: return Key(window, Qt::Key_Up);
            case ListKey::Down: return Key(window, Qt::Key_Down);
            case ListKey::PageUp: return Key(window, Qt::Key_PageUp);
            case ListKey::PageDown: return Key(window, Qt::Key_PageDown);
            case ListKey::Home: return Key(window, Qt::Key_Home);
            case ListKey::End: return Key(window, Qt::Key_End);
        }
    }
    // The rows the view's selection holds, as a reader is told them too.
    int SelectedRow(rt::Window& window, int list) override {
        QApplication::processEvents();
        auto* view = dynamic_cast<rt::qt::ListView*>(screen_.ControlWidget(window, list));
        const QModelIndexList rows = view ? view->selectionModel()->selectedRows() : QModelIndexList();
        // More than one selected row gives -1 and none gives 0. A missing view leaves the list
        // empty, so it also gives 0 before the view is dereferenced. With top 5, model row 2 is
        // row 8.
        return rows.size() > 1 ? -1 : rows.isEmpty() ? 0 : Top(*view) + rows.front().row() + 1;
    }

    rt::present::Area Frame(rt::Window& window) override {
        QApplication::processEvents();
        rt::qt::QtWindow* w = Of(window);
        if (!w) return {};
        const rt::qt::DefinitionUnits& u = w->Units();
        const QPoint at = w->frameGeometry().topLeft();
        // The position is that of the outer frame, but the width and height are those of the
        // window without its frame.
        return {u.FromX(at.x()), u.FromY(at.y()), u.FromX(w->width()), u.FromY(w->height())};
    }
    rt::present::Area ScreenArea(rt::Window& window) override {
        rt::qt::QtWindow* w = Of(window);
        if (!w || !w->screen()) return {};
        const rt::qt::DefinitionUnits& u = w->Units();
        const QRect area = w->screen()->availableGeometry();
        return {u.FromX(area.x()), u.FromY(area.y()), u.FromX(area.width()), u.FromY(area.height())};
    }
    bool Appeared(rt::Window& window) override {
        QApplication::processEvents();
        QWidget* w = Of(window);
        return w && w->isVisible();
    }
    // The modal window on top, else the one window shown.
    rt::Window* Active(const std::vector<rt::Window*>& open) override {
        QApplication::processEvents();
        rt::Window* shown = nullptr;
        int visible = 0;
        for (rt::Window* w : open) {
            QWidget* widget = Of(*w);
            // A modal window wins wherever it stands in the list, so the loop can't stop at the
            // first visible one. Without a modal window, two visible ones give no answer.
            if (widget && widget == QApplication::activeModalWidget()) return w;
            if (widget && widget->isVisible()) shown = w, ++visible;
        }
        return visible == 1 ? shown : nullptr;
    }
    // The window it is modal over and kept above by the window manager.
    rt::Window* Below(rt::Window& window, const std::vector<rt::Window*>& open) override {
        QWidget* w = Of(window);
        if (!w || !w->isModal() || !w->windowHandle()) return nullptr;
        for (rt::Window* other : open) {
            QWidget* widget = Of(*other);
            // The null check is needed because a window without a transient parent would otherwise
            // match one that has no handle yet.
            if (widget && widget->windowHandle() && widget->windowHandle() == w->windowHandle()->transientParent())
                return other;
        }
        return nullptr;
    }
    int OffersMaximize(rt::Window& window) override {
        QWidget* w = Of(window);
        return w && (w->windowFlags() & Qt::WindowMaximizeButtonHint) ? 1 : 0;
    }
    // As the window manager resizes it: within the sizes the window allows.
    bool DragSize(rt::Window& window, int w, int h) override {
        rt::qt::QtWindow* widget = Of(window);
        if (!widget) return false;
        // The size comes in definition units and is turned into pixels. The result says that the
        // window was found, not that it took exactly this size.
        widget->resize(widget->Units().X(w), widget->Units().Y(h));
        QApplication::processEvents();
        return true;
    }

private:
    rt::qt::QtWindow* Of(rt::Window& window) const {
        return static_cast<rt::qt::QtWindow*>(screen_.WindowWidget(window));
    }
    // Requires a view whose model is a ListModel, since the cast is unchecked.
    static int Top(const QTableView& view) { return static_cast<const rt::qt::ListModel*>(view.model())->Top(); }
    QWidget* Target(rt::Window& window) {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused : screen_.WindowWidget(window);
    }
    void Key(rt::Window& window, Qt::Key key) {
        // Pending events can still move the focus, so they run before Target picks the receiver.
        QApplication::processEvents();
        QTest::keyClick(Target(window), key);
    }

    rt::qt::QtScreen screen_;
};

}  // namespace

class PresentationOnQt : public QObject {
    Q_OBJECT
private slots:
    void TheQtScreenAnswersEveryCase() {
        QtProbe probe;
        const std::vector<std::string> failures = presentation::Run(probe, "qt");
        // Each failure is printed here because QVERIFY2 reports a single message.
        for (const std::string& failure : failures) qWarning("%s", failure.c_str());
        // The conditional keeps front() from being called on an empty vector.
        QVERIFY2(failures.empty(), failures.empty() ? "" : failures.front().c_str());
    }
};

QTEST_MAIN(PresentationOnQt)
#include "qt_presentation_test.moc"
