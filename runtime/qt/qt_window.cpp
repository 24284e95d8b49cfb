#include "runtime/qt/qt_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <limits>

#include "runtime/messagebox.h"
#include "runtime/presentation.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/qt/window_accessible.h"
#include "runtime/screen.h"

namespace rt::qt {
namespace {

const char* const ControlProperty = "brwControl";

// The option group's and the sheet's inner margins, in definition units.
constexpr int GroupMarginX = 6, GroupMarginY = 4;
// A push button's height where the definition leaves it to the runtime.
constexpr int ButtonHeight = 14;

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

// The definition's font, which fontconfig substitutes when the typeface is not installed; the
// screen's own font where the definition names none.
QFont DefinitionFont(const WindowDef& def) {
    QFont font = QApplication::font();
    if (!def.font.empty()) font.setFamily(QString::fromStdString(def.font));
    if (def.fontSize > 0) font.setPointSize(def.fontSize);
    return font;
}

}  // namespace

QtWindow::QtWindow(Window& window, QWidget* below)
    : QWidget(nullptr, below ? Qt::Dialog : Qt::Window), window_(&window), units_(DefinitionFont(*window.def)) {
    InstallWindowAccessibility();
    setFont(DefinitionFont(*window.def));
    setObjectName(QString::fromStdString(window.def->label));
    // The buttons the window manager draws are asked for one by one, so that a window of a fixed
    // size offers no maximize.
    Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint;
    if (!below) buttons |= Qt::WindowMinimizeButtonHint;
    if (present::Maximizable(window)) buttons |= Qt::WindowMaximizeButtonHint;
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | buttons);
    placed_ = window.def->x != Default || window.def->y != Default;
    placedUnits_ = QPoint(window.x, window.y);
    if (below) {
        // Modal over the window below; kept above it by the window manager once shown.
        below_ = below;
        setWindowModality(Qt::ApplicationModal);
    }
    Build();
    for (Control& c : window.controls) Apply(c.number);
    ApplyWindow();
    if (!placed_) PlaceByRuntime();
    for (const Control& c : window.controls) {
        if (auto it = items_.find(c.number); it != items_.end()) Connect(c, it->second.widget);
    }
}

QtWindow::~QtWindow() { Detach(); }

void QtWindow::Detach() {
    window_ = nullptr;
    for (auto& [number, model] : lists_) model->Detach();
}

QWidget* QtWindow::ControlWidget(int control) const {
    auto it = items_.find(control);
    return it == items_.end() ? nullptr : it->second.widget;
}

int QtWindow::ControlOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        QVariant n = w->property(ControlProperty);
        if (n.isValid()) return n.toInt();
    }
    return 0;
}

// ---- Building -------------------------------------------------------------------------------

void QtWindow::Build() {
    for (const Control& c : window_->controls) {
        QWidget* parent = ParentFor(c);
        QWidget* widget = Create(c, parent);
        if (!widget) continue;
        widget->setObjectName(QString::fromStdString(c.def->name));
        widget->setProperty(ControlProperty, c.number);
        Item item{widget, {}, c.def->kind != ControlKind::Tab};
        PlaceItem(c, item);
        items_[c.number] = item;
    }
    FitOptionGroups();
    // A prompt named after an entry is its label: its accelerator focuses the entry.
    for (const Control& c : window_->controls) {
        if (const int entry = present::EntryOf(*window_, c); entry != 0 && ControlWidget(entry))
            static_cast<QLabel*>(ControlWidget(c.number))->setBuddy(ControlWidget(entry));
    }
    SetTabOrder();
}

void QtWindow::PlaceItem(const Control& c, Item& item) {
    if (!item.placed) return;
    item.rect = Place(c, item.widget);
    QWidget* parent = item.widget->parentWidget();
    QPoint offset = parent == this ? QPoint() : parent->mapTo(this, QPoint());
    item.widget->setGeometry(item.rect.translated(-offset));
}

// A prompt that grows takes the height its text needs wrapped at its width, as far as the screen
// has room for the window; the controls below it and the window follow.
bool QtWindow::Grow() {
    const QScreen* on = screen();
    if (!on) return false;
    const int frame = 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int room = units_.FromY(on->availableGeometry().height() - frame);
    bool moved = false;
    for (const Control& c : window_->controls) {
        auto* label = c.def->grows ? qobject_cast<QLabel*>(ControlWidget(c.number)) : nullptr;
        if (!label) continue;
        // Rounded up: a text never loses its last line to rounding.
        const int needed = units_.FromY(label->heightForWidth(items_[c.number].rect.width())) + 1;
        moved |= present::GrowToFit(*window_, c.number, needed, room);
    }
    if (!moved) return false;
    for (const Control& c : window_->controls) {
        if (auto it = items_.find(c.number); it != items_.end()) PlaceItem(c, it->second);
    }
    FitOptionGroups();
    return true;
}

QWidget* QtWindow::ParentFor(const Control& c) {
    const Control* p = window_->Find(c.parent);
    QWidget* widget = p ? ControlWidget(p->number) : nullptr;
    if (!widget || c.def->kind == ControlKind::Tab) return this;
    if (p->def->kind == ControlKind::Option || p->def->kind == ControlKind::Tab) return widget;
    return this;
}

QWidget* QtWindow::Create(const Control& c, QWidget* parent) {
    switch (c.def->kind) {
        case ControlKind::Prompt: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            if (c.def->w != Default) {
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            if (QColor back = ControlColour(*c.def, 0); back.isValid()) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::Window, back);
                // The theme's text colour may not read on the colour given: one that contrasts does.
                palette.setColor(QPalette::WindowText, FromColour(present::ContrastingColour(ToColour(back))));
                label->setPalette(palette);
                label->setAutoFillBackground(true);
            }
            label->setText(Shown(c.shown));
            return label;
        }
        case ControlKind::Entry: {
            // No validator and no length limit: what the user types or pastes reaches the core as it
            // is, and the core reads it by the picture or refuses it.
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(std::numeric_limits<int>::max());  // Qt's own limit is 32,767
            if (c.picture.kind == Picture::Kind::Number) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return edit;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(Shown(c.shown), parent);
            button->setAutoDefault(false);  // Enter is the window's: the default button takes it
            return button;
        }
        case ControlKind::Check: return new QCheckBox(Shown(c.shown), parent);
        case ControlKind::Option: return new QGroupBox(Shown(c.shown), parent);
        case ControlKind::Radio: return new QRadioButton(Shown(c.shown), parent);
        case ControlKind::Sheet: return new QTabWidget(parent);
        case ControlKind::Tab: {
            const Control* sheet = window_->Find(c.parent);
            auto* tabs = sheet ? qobject_cast<QTabWidget*>(ControlWidget(sheet->number)) : nullptr;
            if (!tabs) return nullptr;
            auto* page = new QWidget();
            tabs->addTab(page, Shown(c.shown));
            page->installEventFilter(this);
            return page;
        }
        case ControlKind::List: {
            auto* model = new ListModel(*window_, c.number, nullptr);
            auto* view = new ListView(model, parent);
            model->setParent(view);
            lists_[c.number] = model;
            view->verticalHeader()->hide();
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setWordWrap(false);
            // Tab leaves the list in one press; the keys that move the selection are the core's.
            view->setTabKeyNavigation(false);
            view->installEventFilter(this);
            view->horizontalHeader()->setStretchLastSection(true);
            for (std::size_t i = 0; i < model->Columns().size(); ++i) {
                view->setColumnWidth(static_cast<int>(i), units_.X(model->Columns()[i].width));
            }
            return view;
        }
        case ControlKind::Image: {
            auto* image = new QLabel(parent);
            image->setAlignment(Qt::AlignCenter);
            return image;
        }
        case ControlKind::Line: {
            bool rising = (c.def->w < 0) != (c.def->h < 0);
            return new LineWidget(rising, ControlColour(*c.def, 0), parent);
        }
    }
    return nullptr;
}

QRect QtWindow::Place(const Control& c, QWidget* widget) const {
    const ControlDef& d = *c.def;
    if (d.kind == ControlKind::Line) {
        const present::LineEnds line = present::LineOf(d);
        QRect r = QRect(QPoint(units_.X(line.x0), units_.Y(line.y0)), QPoint(units_.X(line.x1), units_.Y(line.y1)));
        return r.normalized().adjusted(0, 0, 1, 1);
    }
    const int ux = d.x == Default ? 0 : d.x, uy = (d.y == Default ? 0 : d.y) + present::MovedDown(*window_, c);
    int x = units_.X(ux), y = units_.Y(uy);
    // Sizes run from edge to edge in units, so that controls meeting in units meet in pixels. The
    // widget is measured only for a size the definition leaves to it (a word-wrapped label's hint
    // lays its text out).
    const QSize hint = d.w == Default || d.h == Default ? widget->sizeHint() : QSize();
    int w = d.w == Default ? hint.width() : units_.X(ux + d.w) - x;
    int h = d.h == Default ? hint.height() : units_.Y(uy + present::HeightOf(c)) - y;
    if (d.kind == ControlKind::Button && d.h == Default) h = std::max(units_.Y(ButtonHeight), hint.height());
    // An entry is never lower than its text; one that grows keeps its middle where the definition has it.
    if (d.kind == ControlKind::Entry && widget->minimumSizeHint().height() > h) {
        int grown = widget->minimumSizeHint().height();
        y -= (grown - h) / 2;
        h = grown;
    }
    return QRect(x, y, w, h);
}

void QtWindow::FitOptionGroups() {
    for (const Control& g : window_->controls) {
        if (g.def->kind != ControlKind::Option) continue;
        Item& group = items_[g.number];
        std::vector<present::Area> radios;
        for (const Control& r : window_->controls) {
            if (r.parent != g.number || !items_.count(r.number)) continue;
            const QRect& rect = items_[r.number].rect;
            radios.push_back({rect.x(), rect.y(), rect.width(), rect.height()});
        }
        auto* box = static_cast<QGroupBox*>(group.widget);
        const int titleWidth = box->fontMetrics().horizontalAdvance(box->title()) + units_.X(2 * GroupMarginX);
        const QRect& r = group.rect;
        const present::Area fitted = present::FitOptionGroup(*g.def, {r.x(), r.y(), r.width(), r.height()}, titleWidth,
                                                             radios, units_.X(GroupMarginX), units_.Y(GroupMarginY));
        group.rect = QRect(fitted.x, fitted.y, fitted.w, fitted.h);
        QWidget* parent = group.widget->parentWidget();
        QPoint offset = parent == this ? QPoint() : parent->mapTo(this, QPoint());
        group.widget->setGeometry(group.rect.translated(-offset));
        PlaceIn(group.widget);
    }
}

void QtWindow::PlaceIn(QWidget* parent) {
    QPoint offset = parent->mapTo(this, QPoint());
    for (auto& [number, item] : items_) {
        if (item.placed && item.widget->parentWidget() == parent)
            item.widget->setGeometry(item.rect.translated(-offset));
    }
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QTableView*>(watched)) {
        const int list = ControlOf(static_cast<QWidget*>(watched));
        if (list != 0 && ListKeyPress(list, *static_cast<QKeyEvent*>(event))) return true;
    }
    // A refused entry's note is shown while the entry is: a tab page hidden takes it along.
    if (const QVariant noteName = watched->property("refusalNote"); noteName.isValid()) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            if (auto* note = findChild<QLabel*>(noteName.toString(), Qt::FindDirectChildrenOnly)) {
                note->setVisible(event->type() == QEvent::Show);
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    // A tab page is laid out by its sheet: its controls follow it so that they keep their place in the window.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        if (auto* page = qobject_cast<QWidget*>(watched)) PlaceIn(page);
    }
    return QWidget::eventFilter(watched, event);
}

// Kept with the core's state, so that a reader hears a changed prompt or tab text too. An
// entry's description is the reason its last value was refused, empty once one is taken.
void QtWindow::ApplyAccessibility(const Control& c, QWidget* widget) {
    widget->setAccessibleName(AccessibleNameOf(*window_, c));
    if (c.def->kind == ControlKind::Entry) widget->setAccessibleDescription(QString::fromStdString(c.refusal));
    const Control* entry = window_->Find(present::EntryOf(*window_, c));
    if (QWidget* named = entry ? ControlWidget(entry->number) : nullptr)
        named->setAccessibleName(AccessibleNameOf(*window_, *entry));
}

// Definition order. What the focus chain leaves out takes the focus by click alone, or not at
// all; of an option group's radios only the group's focus is a Tab stop (ApplyGroupFocus).
void QtWindow::SetTabOrder() {
    QWidget* previous = nullptr;
    for (const Control& c : window_->controls) {
        QWidget* w = ControlWidget(c.number);
        if (!w || c.def->kind == ControlKind::Tab) continue;
        if (!present::TakesFocus(c)) {
            w->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        if (!present::InTabChain(c) && c.def->kind != ControlKind::Radio) {
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(w->focusPolicy() & ~Qt::TabFocus));
        }
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// Tab reaches an option group at its focus: its chosen radio, else its first.
void QtWindow::ApplyGroupFocus(const Control& group) {
    const int focus = present::GroupFocus(*window_, group.number);
    for (const Control& r : window_->controls) {
        QWidget* radio = r.def->kind == ControlKind::Radio && r.parent == group.number ? ControlWidget(r.number)
                                                                                       : nullptr;
        if (!radio) continue;
        const bool stop = r.number == focus && present::InTabChain(group);
        radio->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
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

// ---- The core's state on the screen --------------------------------------------------------

void QtWindow::Apply(int control) {
    if (!window_) return;
    if (control == 0) {
        ApplyWindow();
        return;
    }
    Control* c = window_->Find(control);
    QWidget* widget = ControlWidget(control);
    if (!c || !widget) return;
    const bool couldFocus = FocusTarget(control) != nullptr;
    ApplyControl(*c, widget);
    if (c->def->grows && Grow()) ApplyWindow();
    // The focus control shown or enabled only now takes the focus the program gave it. One that
    // could take it all along keeps to where the user moved: an entry left with Tab is read, and
    // shown again, while the core still has the focus on it.
    if (control == window_->focus && !couldFocus && FocusTarget(control) && !FocusTarget(control)->hasFocus()) {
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
            int place = 0;
            for (const Control& r : window_->controls) {
                if (r.def->kind != ControlKind::Radio || r.parent != c.number) continue;
                auto* radio = qobject_cast<QRadioButton*>(ControlWidget(r.number));
                ++place;
                if (!radio) continue;
                // Exclusive radios cannot all be cleared; "none chosen" is a state of the group.
                QSignalBlocker blockRadio(radio);
                radio->setAutoExclusive(false);
                radio->setChecked(place == c.choice);
                radio->setAutoExclusive(true);
            }
            ApplyGroupFocus(c);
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
    QSize size(units_.X(window_->w), units_.Y(window_->h));
    if (window_->def->resizable) {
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
    QWidget* w = ControlWidget(present::GroupFocus(*window_, control));
    return w && w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(this) ? w : nullptr;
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

// The runtime's choice, made when the window opens so that the program reads it and any
// position the program sets (the screen's corner too) differs from it: centred over the window
// below, or on the screen.
void QtWindow::PlaceByRuntime() {
    // In pixels, so that the window stands exactly centred; the core is told the nearest units.
    // Positions are the frame's, as every move is; sizes are the inner ones the core keeps.
    auto area = [](QPoint at, QSize size) { return present::Area{at.x(), at.y(), size.width(), size.height()}; };
    const QRect screenArea = screen()->availableGeometry();
    const present::Area over = below_ ? area(below_->frameGeometry().topLeft(), below_->size())
                                      : area(screenArea.topLeft(), screenArea.size());
    const present::Area placed = present::RuntimePlacement(width(), height(), over,
                                                           area(screenArea.topLeft(), screenArea.size()));
    placedPixels_ = QPoint(placed.x, placed.y);
    move(placedPixels_);
    placed_ = positioned_ = true;
    placedUnits_ = QPoint(units_.FromX(placed.x), units_.FromY(placed.y));
    Input([&](Window& w) { input::Moved(w, placedUnits_.x(), placedUnits_.y()); });
}

// A frame position where the window does not lie wholly on a screen is moved wholly onto the
// nearest one where it fits there (a position saved at a smaller font or on a larger screen);
// one larger than every screen is moved only where no screen shows its title bar. The core keeps
// the position it was given.
QPoint QtWindow::Reachable(QPoint framePos) const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return framePos;
    QRect frame = frameGeometry();
    int title = std::max(geometry().top() - frame.top(), style()->pixelMetric(QStyle::PM_TitleBarHeight));
    QRect outer(framePos, frame.size());
    if (frame == geometry()) outer.setHeight(outer.height() + title);  // not framed yet: the title bar to come
    QRect titleBar(framePos, QSize(outer.width(), title));
    QScreen* nearest = screens.first();
    int nearestDistance = std::numeric_limits<int>::max();
    bool titleShown = false;
    for (QScreen* s : screens) {
        const QRect area = s->availableGeometry();
        if (area.contains(outer)) return framePos;
        QRect seen = area & titleBar;
        titleShown = titleShown || (seen.height() >= titleBar.height() && seen.width() >= titleBar.width() / 2);
        QPoint d = area.center() - outer.center();
        if (d.manhattanLength() < nearestDistance) nearestDistance = d.manhattanLength(), nearest = s;
    }
    QRect area = nearest->availableGeometry();
    const bool fits = outer.width() <= area.width() && outer.height() <= area.height();
    if (!fits && titleShown) return framePos;
    return QPoint(std::clamp(framePos.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                  std::clamp(framePos.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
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

void QtWindow::ReportFocus(QWidget* now) {
    // The focus arriving where the program put it is no move of the user's.
    bool placed = now == placedFocus_;
    placedFocus_ = nullptr;
    int n = ControlOf(now);
    if (placed || n == 0 || !window_) return;
    shownFocus_ = n;
    Input([&](Window& w) { input::Focus(w, n); });
}

// ---- What the user does to the window -----------------------------------------------------

void QtWindow::closeEvent(QCloseEvent* event) {
    if (window_ && window_->open) {
        // The close box asks; the program decides, and the core closes the window.
        event->ignore();
        input::CloseBox(*window_);
        return;
    }
    event->accept();
}

void QtWindow::ShowRefusal(const Control& c, QLineEdit& edit) {
    const QString why = QString::fromStdString(c.refusal);
    if (edit.toolTip() == why) return;
    edit.setToolTip(why);
    // The note: the reason at once below the entry, as a beep is often silent on a desktop. It is
    // a label of the window, not a tooltip, so that the key release after the refused Tab or
    // Enter does not hide it. Its warning mark lies in the note, not in the entry, where it would
    // take room from the text the entry shows again.
    const QString noteName = QString::fromLatin1(RefusalNotePrefix) + QString::number(c.number);
    QLabel* note = findChild<QLabel*>(noteName, Qt::FindDirectChildrenOnly);
    if (why.isEmpty()) {
        delete note;
        edit.removeEventFilter(this);
        edit.setProperty("refusalNote", QVariant());
        return;
    }
    if (!note) {
        note = new QLabel(this);
        note->setObjectName(noteName);
        note->setPalette(QToolTip::palette());
        note->setAutoFillBackground(true);
        note->setFrameShape(QFrame::Box);
        note->setMargin(2);
        const int size = note->fontMetrics().height();
        auto* mark = new QLabel(note);
        mark->setObjectName(QStringLiteral("refusal"));
        mark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
        mark->setGeometry(3, 3, size, size);
        note->setIndent(size + 4);
        edit.setProperty("refusalNote", noteName);
        edit.installEventFilter(this);
    }
    note->setText(why);
    note->setAccessibleName(why);
    PlaceRefusalNote(*note, edit.mapTo(this, QPoint(0, edit.height())));
    note->raise();
    // Shown anew for each reason, so that a screen reader speaks each as it appears.
    note->setVisible(false);
    note->setVisible(edit.isVisible());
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

// The note at `at`, on one line where it fits; else wrapped at words to the window's right edge,
// so that the reason is read whole.
void QtWindow::PlaceRefusalNote(QLabel& note, QPoint at) {
    note.setWordWrap(false);
    note.adjustSize();
    const int room = std::max(note.fontMetrics().averageCharWidth() * 12, width() - at.x() - 2);
    if (note.width() > room) {
        note.setWordWrap(true);
        note.resize(room, note.heightForWidth(room));
    }
    note.move(at);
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
    if (!shown_ || !window_ || !window_->def->resizable || isMinimized() || isMaximized()) return;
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
