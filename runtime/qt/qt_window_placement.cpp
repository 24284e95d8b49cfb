// Where a window's controls stand in its pixels, and where the window stands on the screen: the
// runtime's choice, and a position moved to where the user can reach it.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <limits>
#include <vector>

#include "runtime/presentation.h"
#include "runtime/qt/qt_window.h"
#include "runtime/screen.h"

namespace rt::qt {
namespace {

// The option group's and the sheet's inner margins, in definition units.
constexpr int GroupMarginX = 6, GroupMarginY = 4;

}  // namespace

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

QRect QtWindow::Place(const Control& c, QWidget* widget) const {
    const ControlDef& d = *c.def;
    if (d.kind == ControlKind::Line) {
        const present::LineEnds line = present::LineOf(d);
        QRect r = QRect(QPoint(units_.X(line.x0), units_.Y(line.y0)), QPoint(units_.X(line.x1), units_.Y(line.y1)));
        return r.normalized().adjusted(0, 0, 1, 1);
    }
    const present::Area u = present::PlaceOf(*window_, c);
    int x = units_.X(u.x), y = units_.Y(u.y);
    // Sizes run from edge to edge in units, so that controls meeting in units meet in pixels. The
    // widget is measured only for a size the definition leaves to it (a word-wrapped label's hint
    // lays its text out).
    const QSize hint = d.w == Default || d.h == Default ? widget->sizeHint() : QSize();
    int w = d.w == Default ? hint.width() : units_.X(u.x + u.w) - x;
    int h = d.h == Default ? std::max(units_.Y(u.h), hint.height()) : units_.Y(u.y + u.h) - y;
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

// The runtime's choice, made when the window opens so that the program reads it and any
// position the program sets (the screen's corner too) differs from it: centred over `over`, or on
// the screen.
void QtWindow::PlaceByRuntime(const QWidget* over) {
    // In pixels, so that the window stands exactly centred; the core is told the nearest units.
    // Positions are the frame's, as every move is; sizes are the inner ones the core keeps.
    auto area = [](QPoint at, QSize size) { return present::Area{at.x(), at.y(), size.width(), size.height()}; };
    const QRect screenArea = screen()->availableGeometry();
    const present::Area within = over ? area(over->frameGeometry().topLeft(), over->size())
                                      : area(screenArea.topLeft(), screenArea.size());
    const present::Area placed = present::RuntimePlacement(width(), height(), within,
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

}  // namespace rt::qt
