// Building a window's widgets from its definition: one per control, in definition order, with
// the prompts' buddies and the tab order.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <limits>

#include "runtime/presentation.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/qt/qt_window.h"
#include "runtime/qt/window_accessible.h"
#include "runtime/screen.h"

namespace rt::qt {
namespace {

const char* const ControlProperty = "brwControl";

// The definition's font, which fontconfig substitutes when the typeface is not installed; the
// screen's own font where the definition names none.
QFont DefinitionFont(const WindowDef& def) {
    QFont font = QApplication::font();
    if (!def.font.empty()) font.setFamily(QString::fromStdString(def.font));
    if (def.fontSize > 0) font.setPointSize(def.fontSize);
    return font;
}

}  // namespace

QtWindow::QtWindow(Window& window, QWidget* below, const QWidget* over)
    : QWidget(nullptr, below ? Qt::Dialog : Qt::Window), window_(&window), units_(DefinitionFont(*window.def)) {
    InstallWindowAccessibility();
    setFont(DefinitionFont(*window.def));
    setObjectName(QString::fromStdString(window.def->label));
    // The buttons the window manager draws are asked for one by one, so that a window of a fixed
    // size offers no maximize, and a message dialog neither maximize nor minimize.
    Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint;
    if (present::Minimizable(window, below != nullptr)) buttons |= Qt::WindowMinimizeButtonHint;
    if (present::Maximizable(window)) buttons |= Qt::WindowMaximizeButtonHint;
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | buttons);
    placed_ = !present::PlacedByRuntime(window);
    placedUnits_ = QPoint(window.x, window.y);
    if (below) {
        // Modal over the window below; kept above it by the window manager once shown.
        below_ = below;
        setWindowModality(Qt::ApplicationModal);
    }
    Build();
    for (Control& c : window.controls) Apply(c.number);
    ApplyWindow();
    if (!placed_) PlaceByRuntime(over);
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

void QtWindow::Build() {
    for (const Control& c : window_->controls) {
        QWidget* parent = ParentFor(c);
        QWidget* widget = Create(c, parent);
        if (!widget) continue;
        widget->setObjectName(QString::fromStdString(c.def->name));
        widget->setProperty(ControlProperty, c.number);
        widget->installEventFilter(this);  // keys the model takes (accelerators, a list's keys)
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
    SetFocusPolicies();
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
            if (present::Wraps(c)) {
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
            if (present::AlignOf(c) == present::Align::Right) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
            // The last column takes the width the others leave beside the scroll bar, so that the
            // columns fit the list whatever the rounding of each one's width to pixels.
            view->horizontalHeader()->setStretchLastSection(true);
            for (std::size_t i = 0; i + 1 < model->Columns().size(); ++i) {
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
            return new LineWidget(present::Rises(present::LineOf(*c.def)), ControlColour(*c.def, 0), parent);
        }
    }
    return nullptr;
}

// The model's answers as Qt's focus policies: what takes no focus takes none from a click either,
// and what Tab passes over takes it by click alone. Where Tab goes is the model's own
// (focusNextPrevChild), not a native order.
void QtWindow::SetFocusPolicies() {
    for (const Control& c : window_->controls) {
        QWidget* w = ControlWidget(c.number);
        if (!w || c.def->kind == ControlKind::Tab) continue;
        if (!present::TakesFocus(c)) {
            w->setFocusPolicy(Qt::NoFocus);
        } else if (!present::InTabChain(c) && c.def->kind != ControlKind::Radio) {
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(w->focusPolicy() & ~Qt::TabFocus));
        }
    }
}

}  // namespace rt::qt
