// What the user does to a window, told to the core: typing, presses, choices, the focus, a list's
// keys, the close box, and the window moved, sized, minimized or maximized.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include "runtime/messagebox.h"
#include "runtime/presentation.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/qt/qt_window.h"
#include "runtime/screen.h"

namespace rt::qt {

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    // Alt with a letter is the model's accelerator wherever the focus is: asked for before Qt's
    // own shortcuts, then acted on.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        if (const char letter = AcceleratorKey(*static_cast<QKeyEvent*>(event)); letter != 0) {
            event->accept();
            if (event->type() == QEvent::KeyPress) Accelerate(letter);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QTableView*>(watched)) {
        const int list = ControlOf(static_cast<QWidget*>(watched));
        if (list != 0 && ListKeyPress(list, *static_cast<QKeyEvent*>(event))) return true;
    }
    // A tab page is laid out by its sheet: its controls follow it so that they keep their place in the window.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        auto* page = qobject_cast<QWidget*>(watched);
        const Control* c = page && window_ ? window_->Find(ControlOf(page)) : nullptr;
        if (c && c->def->kind == ControlKind::Tab && ControlWidget(c->number) == page) PlaceIn(page);
    }
    return QWidget::eventFilter(watched, event);
}

// The window itself, where no control has the focus.
bool QtWindow::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && AcceleratorKey(*static_cast<QKeyEvent*>(event)) != 0) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

char QtWindow::AcceleratorKey(const QKeyEvent& key) const {
    if (!window_ || !window_->open || (key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return 0;
    char letter = 0;
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) letter = static_cast<char>('a' + (key.key() - Qt::Key_A));
    if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9) letter = static_cast<char>('0' + (key.key() - Qt::Key_0));
    if (letter == 0) return 0;
    return present::AcceleratedBy(*window_, letter) != 0 ? letter : 0;
}

void QtWindow::Accelerate(char letter) {
    Input([&](Window& w) { input::Accelerator(w, letter); });
    ApplyFocus();  // where it moved the focus, shown at once
}

bool QtWindow::focusNextPrevChild(bool next) {
    if (!window_ || !window_->open) return QWidget::focusNextPrevChild(next);
    const int to = present::GroupFocus(*window_, present::NextStop(*window_, next ? 1 : -1));
    if (to == 0) return true;
    Input([&](Window& w) { input::Focus(w, to); });
    ApplyFocus();  // shown at once, where the core now has it
    return true;
}

void QtWindow::Connect(const Control& c, QWidget* widget) {
    const int n = c.number;
    switch (c.def->kind) {
        case ControlKind::Entry: {
            auto* edit = static_cast<QLineEdit*>(widget);
            // Every change of the text but the program's own (ApplyControl blocks those): typing, and
            // a text set through the accessible interface, as dictation does, which Qt does not
            // count as edited.
            connect(edit, &QLineEdit::textChanged, this, [this, n](const QString& text) {
                Input([&](Window& w) { input::SetText(w, n, text.toStdString()); });
            });
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, n] { Input([&](Window& w) { input::Leave(w, n); }); });
            break;
        }
        case ControlKind::Button:
        case ControlKind::Check:
            connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
                    [this, n] { Input([&](Window& w) { input::Press(w, n); }); });
            break;
        case ControlKind::Radio:
            connect(static_cast<QRadioButton*>(widget), &QRadioButton::toggled, this, [this, n](bool on) {
                if (on) Input([&](Window& w) { input::ChooseRadio(w, n); });
            });
            break;
        case ControlKind::Sheet:
            connect(static_cast<QTabWidget*>(widget), &QTabWidget::currentChanged, this,
                    [this, n](int index) { Input([&](Window& w) { input::PickTab(w, n, index + 1); }); });
            break;
        case ControlKind::List: {
            auto* view = static_cast<ListView*>(widget);
            // A click selects a row; the core hears of it, and the row it keeps is shown again should
            // the view have lost it (a Ctrl+click takes a single selection away). The current row
            // the view takes by itself as it gains the focus is no selection. The view's rows are
            // those from the row after its model's top.
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, n, view] {
                if (const QModelIndexList rows = view->selectionModel()->selectedRows(); rows.size() == 1)
                    Input([&](Window& w) { input::SelectRow(w, n, lists_[n]->Top() + rows.front().row() + 1); });
                QMetaObject::invokeMethod(
                    this, [this, n] { ShowSelection(n, false); }, Qt::QueuedConnection);
            });
            // Scrolled by the scroll bar or the wheel: the selected row is marked while it is in view.
            view->Scrolled = [this, n] { ShowSelection(n, false); };
            connect(view, &QAbstractItemView::doubleClicked, this,
                    [this, n] { Input([&](Window& w) { input::Activate(w, n); }); });
            break;
        }
        default: break;
    }
}

bool QtWindow::ListKeyPress(int list, const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // A list without rows leaves Enter to the window: its default button.
        if (!window_ || present::ListForEnter(*window_) != list) return false;
        Input([&](Window& w) { input::Activate(w, list); });
        return true;
    }
    present::ListKey move{};
    switch (key.key()) {
        case Qt::Key_Up: move = present::ListKey::Up; break;
        case Qt::Key_Down: move = present::ListKey::Down; break;
        case Qt::Key_PageUp: move = present::ListKey::PageUp; break;
        case Qt::Key_PageDown: move = present::ListKey::PageDown; break;
        case Qt::Key_Home: move = present::ListKey::Home; break;
        case Qt::Key_End: move = present::ListKey::End; break;
        default: return false;
    }
    const int shownRows = static_cast<ListView*>(ControlWidget(list))->WholeRows();
    Input([&](Window& w) { input::SelectRow(w, list, present::RowAfterKey(w, list, move, shownRows)); });
    return true;
}

void QtWindow::ReportFocus(QWidget* now) {
    // The focus arriving where the program put it is no move of the user's.
    bool placed = now == placedFocus_;
    placedFocus_ = nullptr;
    int n = ControlOf(now);
    if (placed || n == 0 || !window_) return;
    shownFocus_ = n;
    Input([&](Window& w) { input::Focus(w, n); });
}

void QtWindow::closeEvent(QCloseEvent* event) {
    if (window_ && window_->open) {
        // The close box asks; the program decides, and the core closes the window.
        event->ignore();
        input::CloseBox(*window_);
        return;
    }
    event->accept();
}

void QtWindow::keyPressEvent(QKeyEvent* event) {
    if (window_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape is the close box, as in any dialog window.
        event->accept();
        Input([&](Window& w) { input::CloseBox(w); });
        return;
    }
    if (window_ && event->modifiers() == Qt::ControlModifier &&
        (event->key() == input::CloseWindowShortcut || event->key() == input::CloseAllShortcut)) {
        const bool all = event->key() == input::CloseAllShortcut;
        event->accept();
        Input([&](Window& w) { all ? input::CloseAll(w) : input::CloseBox(w); });
        return;
    }
    if (window_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        Input([](Window& w) { input::Enter(w); });
        return;
    }
    if (const char letter = AcceleratorKey(*event); letter != 0) {
        event->accept();
        Accelerate(letter);
        return;
    }
    QWidget::keyPressEvent(event);
}

void QtWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!shown_ || !window_ || isMinimized() || isMaximized() || pos() == placedPixels_) return;
    placedPixels_ = pos();
    QPoint units(units_.FromX(pos().x()), units_.FromY(pos().y()));
    if (units == placedUnits_) return;
    placedUnits_ = units;
    Input([&](Window& w) { input::Moved(w, units.x(), units.y()); });
}

void QtWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!shown_ || !window_ || !present::Resizable(*window_) || isMinimized() || isMaximized()) return;
    int w = units_.FromX(width()), h = units_.FromY(height());
    if (w != window_->w || h != window_->h) Input([&](Window& win) { input::Sized(win, w, h); });
}

void QtWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !shown_) return;
    bool minimized = isMinimized(), maximized = isMaximized();
    Input([&](Window& w) {
        input::Minimized(w, minimized);
        input::Maximized(w, maximized);
    });
}

}  // namespace rt::qt
