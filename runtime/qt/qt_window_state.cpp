// The core's state of a window and its controls shown on the screen: texts, choices, enabled and
// shown, the focus, a list's selection, a refused entry's note, and what a screen reader is told.
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>

#include "runtime/presentation.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/qt/qt_window.h"
#include "runtime/qt/refusal_note.h"
#include "runtime/qt/window_accessible.h"
#include "runtime/screen.h"

namespace rt::qt {
namespace {

// What a screen reader calls a control that has no text of its own: an entry or a list its
// prompt's text (a list without one its own text), a tab page its tab's; empty for the rest,
// which Qt names from their own text (labels, buttons without the "&", radios, a group by its
// title) or which have none (a sheet, a line, an image).
QString AccessibleNameOf(const Window& window, const Control& c) {
    switch (c.def->kind) {
        case ControlKind::Entry:
        case ControlKind::List:
            if (const Control* p = window.Find(present::PromptOf(window, c)))
                return WithoutAccelerator(Shown(p->shown)).simplified();
            return c.def->kind == ControlKind::List ? WithoutAccelerator(Shown(c.shown)).simplified() : QString();
        case ControlKind::Tab: return WithoutAccelerator(Shown(c.shown)).simplified();
        default: return {};
    }
}

}  // namespace

// Kept with the core's state, so that a reader hears a changed prompt or tab text too. An
// entry's description is the reason its last value was refused, empty once one is taken.
void QtWindow::ApplyAccessibility(const Control& c, QWidget* widget) {
    widget->setAccessibleName(AccessibleNameOf(*window_, c));
    if (c.def->kind == ControlKind::Entry) widget->setAccessibleDescription(QString::fromStdString(c.refusal));
    const Control* entry = window_->Find(present::EntryOf(*window_, c));
    if (QWidget* named = entry ? ControlWidget(entry->number) : nullptr)
        named->setAccessibleName(AccessibleNameOf(*window_, *entry));
}

void QtWindow::Apply(int control) {
    if (!window_) return;
    if (control == 0) {
        ApplyWindow();
        return;
    }
    Control* c = window_->Find(control);
    QWidget* widget = ControlWidget(control);
    if (!c || !widget) return;
    const auto was = focusable_.find(control);
    const bool couldFocus = was == focusable_.end() || was->second;
    ApplyControl(*c, widget);
    if (c->def->grows && Grow()) ApplyWindow();
    QWidget* target = FocusTarget(control);
    focusable_[control] = target != nullptr;
    // The focus control shown or enabled only now takes the focus the program gave it. One that
    // could take it all along keeps to where the user moved: an entry left with Tab is read, and
    // shown again, while the core still has the focus on it.
    if (control == window_->focus && !couldFocus && target && !target->hasFocus()) {
        shownFocus_ = -1;
        ApplyFocus();
    }
}

void QtWindow::ApplyControl(Control& c, QWidget* widget) {
    QSignalBlocker block(widget);
    if (c.def->kind != ControlKind::Tab) {
        widget->setEnabled(c.enabled);
        widget->setVisible(c.visible);
    }
    switch (c.def->kind) {
        case ControlKind::Prompt: static_cast<QLabel*>(widget)->setText(Shown(c.shown)); break;
        case ControlKind::Entry: {
            auto* edit = static_cast<QLineEdit*>(widget);
            ShowAsReadOnly(*edit, present::PresentsReadOnly(*window_, c));
            ShowRefusal(c, *edit);
            if (edit->text() == Shown(c.shown)) break;
            edit->setText(Shown(c.shown));
            // A value the program shows in an entry the user does not type into (the fee) is told
            // to a screen reader as it changes, since the focus never reaches it.
            if (shown_ && isActiveWindow() && present::PresentsReadOnly(*window_, c))
                Announce(AccessibleNameOf(*window_, c) + QLatin1Char(' ') + edit->text());
            // The program replaced the text the user is in (a refused value shown again): it is
            // taken whole, so that typing replaces it.
            if (edit->hasFocus()) edit->selectAll();
            break;
        }
        case ControlKind::Button: {
            auto* button = static_cast<QPushButton*>(widget);
            button->setText(Shown(c.shown));
            button->setDefault(present::IsDefault(*window_, c));
            break;
        }
        case ControlKind::Check: {
            auto* check = static_cast<QCheckBox*>(widget);
            check->setText(Shown(c.shown));
            check->setChecked(c.choice != 0);
            break;
        }
        case ControlKind::Option: {
            static_cast<QGroupBox*>(widget)->setTitle(Shown(c.shown));
            for (const Control& r : window_->controls) {
                if (r.def->kind != ControlKind::Radio || r.parent != c.number) continue;
                auto* radio = qobject_cast<QRadioButton*>(ControlWidget(r.number));
                if (!radio) continue;
                const int place = window_->PlaceInParent(r);
                // Exclusive radios cannot all be cleared; "none chosen" is a state of the group.
                QSignalBlocker blockRadio(radio);
                radio->setAutoExclusive(false);
                radio->setChecked(place == c.choice);
                radio->setAutoExclusive(true);
            }
            break;
        }
        case ControlKind::Radio: static_cast<QRadioButton*>(widget)->setText(Shown(c.shown)); break;
        case ControlKind::Sheet: {
            auto* tabs = static_cast<QTabWidget*>(widget);
            if (c.choice >= 1 && c.choice <= tabs->count()) tabs->setCurrentIndex(c.choice - 1);
            break;
        }
        case ControlKind::Tab: {
            auto* tabs = qobject_cast<QTabWidget*>(ControlWidget(c.parent));
            int index = tabs ? tabs->indexOf(widget) : -1;
            if (index < 0) break;
            QSignalBlocker blockTabs(tabs);
            tabs->setTabText(index, Shown(c.shown));
            tabs->setTabVisible(index, c.visible);
            tabs->setTabEnabled(index, c.enabled);
            break;
        }
        case ControlKind::List:
            lists_[c.number]->Refresh();
            ShowSelection(c.number, true);
            break;
        case ControlKind::Image: {
            auto* image = static_cast<QLabel*>(widget);
            int size = std::min(image->width(), image->height());
            QPixmap picture = StockPixmap(StockIconNumber(c.shown), size);
            if (picture.isNull() && StockIconNumber(c.shown) == 0 && !c.shown.empty()) {
                picture = QPixmap(QString::fromStdString(c.shown));  // a picture file
                if (!picture.isNull()) picture = picture.scaled(image->size(), Qt::KeepAspectRatio);
            }
            image->setPixmap(picture);
            break;
        }
        case ControlKind::Line: break;
    }
    ApplyAccessibility(c, widget);
}

void QtWindow::ApplyWindow() {
    setWindowTitle(Shown(window_->caption));
    const present::Area shown = present::ShownSize(*window_);
    const QSize size(units_.X(shown.w), units_.Y(shown.h));
    if (present::Resizable(*window_)) {
        const present::Area least = present::MinimumSize(*window_);
        setMinimumSize(units_.X(least.w), units_.Y(least.h));
        if (this->size() != size) resize(size);
    } else if (minimumSize() != size || maximumSize() != size) {
        setFixedSize(size);
    }
    // The window moves only when the core's position changed (the program placed it), never
    // because the core was shown again: what this screen reported back stays where the user left it.
    QPoint units(window_->x, window_->y);
    if (units != placedUnits_) {
        placedUnits_ = units;
        placed_ = true;
        positioned_ = false;
    }
    if (placed_ && !positioned_) {
        positioned_ = true;
        placedPixels_ = Reachable(QPoint(units_.X(units.x()), units_.Y(units.y())));
        move(placedPixels_);
    }
    Qt::WindowStates state = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (window_->minimized) state |= Qt::WindowMinimized;
    if (window_->maximized) state |= Qt::WindowMaximized;
    if (state != windowState()) setWindowState(state);
    ApplyFocus();
}

QWidget* QtWindow::FocusTarget(int control) const {
    const int to = present::GroupFocus(*window_, control);
    const Control* c = window_->Find(to);
    return c && present::CanTakeFocus(*window_, *c) ? ControlWidget(to) : nullptr;
}

void QtWindow::ApplyFocus() {
    if (!window_ || window_->focus == shownFocus_) return;
    shownFocus_ = window_->focus;
    // A control that cannot take the focus (a prompt) passes it to the next one that can.
    QWidget* target = FocusTarget(present::FocusedStop(*window_));
    if (!target || target == focusWidget()) return;
    placedFocus_ = target;
    target->setFocus(Qt::OtherFocusReason);
    // An entry the program selects is taken whole, as one reached with Tab: typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
}

void QtWindow::ShowSelection(int list, bool intoView) {
    auto* view = dynamic_cast<ListView*>(ControlWidget(list));
    if (!view || !window_) return;
    QItemSelectionModel& selection = *view->selectionModel();
    const int selected = present::SelectedRow(*window_, list);
    if (intoView && selected > 0) {
        const int top = lists_[list]->Top();
        const int wanted = present::TopShowingSelected(*window_, list, top, view->WholeRows());
        if (wanted != top) view->ScrollTo(wanted);
    }
    const int row = selected - 1 - lists_[list]->Top();
    const QModelIndex current = selection.currentIndex();
    if (selected == 0 || row < 0 || row >= view->model()->rowCount()) {
        if (current.isValid() || selection.hasSelection()) {
            const QSignalBlocker quiet(selection);  // out of view, not taken away
            selection.clear();
            view->viewport()->update();
        }
        return;
    }
    if (current.row() == row && selection.isRowSelected(row, QModelIndex())) return;
    const QModelIndex at = view->model()->index(row, std::max(0, current.column()));
    selection.setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QtWindow::ShowOnScreen() {
    if (shown_) return;
    shown_ = true;
    // Made a native window only now, so that the position set before counts for the frame, as
    // every later move and every reported position does.
    if (below_) {
        winId();
        if (QWindow* handle = windowHandle()) handle->setTransientParent(below_->window()->windowHandle());
    }
    show();
    raise();
    activateWindow();
    Input([](Window& w) { input::Drawn(w); });
}

// The entry's reason is its tooltip too, and its note below it; none once a value is taken.
void QtWindow::ShowRefusal(const Control& c, QLineEdit& edit) {
    const QString why = QString::fromStdString(c.refusal);
    if (edit.toolTip() == why) return;
    edit.setToolTip(why);
    auto note = notes_.find(c.number);
    if (why.isEmpty()) {
        if (note != notes_.end()) {
            delete note->second;
            notes_.erase(note);
        }
        return;
    }
    if (note == notes_.end()) note = notes_.emplace(c.number, new RefusalNote(*this, edit, c.number)).first;
    note->second->Tell(why);
}

void QtWindow::Announce(const QString& text) {
    auto* announcement = findChild<QLabel*>(QString::fromLatin1(AnnouncementName), Qt::FindDirectChildrenOnly);
    if (!announcement) {
        announcement = new QLabel(this);
        announcement->setObjectName(QString::fromLatin1(AnnouncementName));
        announcement->setGeometry(0, 0, 1, 1);
    }
    announcement->setAccessibleName(text);
    // Shown anew, so that a reader speaks it as it appears.
    announcement->setVisible(false);
    announcement->setVisible(true);
}

}  // namespace rt::qt
