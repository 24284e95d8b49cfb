/*
 * Turns runtime colours, icon numbers and texts into what Qt draws, and shows a list through a
 * sliding range of its rows. ListView's scroll bar, resizing and ScrollTo lead to
 * ListModel::ShowFrom, which stores the first row and the room and lets Refresh bring them into
 * range and tell the view. Cells and counts are read through the model's Window pointer on demand;
 * only the parsed column formats and the figures last shown are kept. Detach clears that pointer,
 * after which the model counts no rows or columns.
 */
#include "runtime/qt/control_widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "runtime/presentation.h"
#include "runtime/qt/window_accessible.h"

namespace rt::qt {

QColor FromColour(uint32_t colour) {
    // 0x00FF8000 gives red 0, green 128 and blue 255. A value with anything in its top byte gives
    // an invalid QColor, which LineWidget replaces with black.
    if (colour == NoColour || (colour >> 24) != 0) return {};
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

uint32_t ToColour(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

QColor ControlColour(const ControlDef& def, std::size_t index) {
    return index < def.colours.size() ? FromColour(def.colours[index]) : QColor();
}

QPixmap StockPixmap(int number, int size) {
    QStyle::StandardPixmap which;
    switch (number) {
        case 2: which = QStyle::SP_MessageBoxCritical; break;
        case 3: which = QStyle::SP_MessageBoxQuestion; break;
        case 4: which = QStyle::SP_MessageBoxWarning; break;
        case 5: which = QStyle::SP_MessageBoxInformation; break;
        default: return {};
    }
    return QApplication::style()->standardIcon(which).pixmap(size, size);
}

QString Shown(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Pairs go first: replacing each "\r" beforehand would turn one "\r\n" into two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

QString WithVisibleControls(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            shown += QChar('^');
            // Flipping bit 0x40 gives the caret character: a tab, 0x09, becomes 0x49, "I", and a
            // delete, 0x7f, becomes 0x3f, "?".
            shown += QChar(c.unicode() ^ 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}

QString WithoutAccelerator(const QString& label) {
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // Steps over the mark and copies the character after it unexamined, so "&&" yields one "&"
        // and "&File" yields "File". A mark at the very end is dropped.
        if (label[i] == '&' && i + 1 < label.size())
            ++i;
        else if (label[i] == '&')
            continue;
        out += label[i];
    }
    return out;
}

void ShowAsReadOnly(QWidget& entry, bool readOnly) {
    if (entry.property(PresentsReadOnlyProperty).toBool() != readOnly) {
        entry.setProperty(PresentsReadOnlyProperty, readOnly);
        // A reader's view of it made before is dropped: the next one is made for what it is now.
        if (QAccessible::isActive()) {
            if (QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(&entry))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(seen));
        }
    }
    if (!readOnly) {
        entry.setPalette(QPalette());  // the theme's field again
        return;
    }
    QPalette palette = entry.palette();
    // The window colour can differ between colour groups, so the field is matched to it group by
    // group.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    entry.setPalette(palette);
}

LineWidget::LineWidget(bool rising, QColor colour, QWidget* parent)
    : QWidget(parent), rising_(rising), colour_(colour.isValid() ? colour : QColor(Qt::black)) {
    // The widget's rectangle covers far more than the diagonal, so mouse events pass through to
    // what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect r = rect().adjusted(0, 0, -1, -1);
    auto draw = [&](const QColor& colour, int width) {
        painter.setPen(QPen(colour, width));
        rising_ ? painter.drawLine(r.bottomLeft(), r.topRight()) : painter.drawLine(r.topLeft(), r.bottomRight());
    };
    // A colour the theme's window hides is kept, and edged with one that stands out from it.
    const uint32_t colour = ToColour(colour_);
    // The wide contrasting line is drawn first, so that the thin one in the control's own colour
    // lies on top and keeps an edge on both sides.
    if (present::ContrastRatio(colour, ToColour(palette().color(QPalette::Window))) < present::MinLineContrast)
        draw(FromColour(present::ContrastingColour(colour)), 3);
    draw(colour_, 1);
}

ListModel::ListModel(Window& window, int control, QObject* parent)
    : QAbstractTableModel(parent), window_(&window), control_(control) {
    // Parsed once, here: Refresh does not read the format again. If the control is not found,
    // columns_ stays empty and cells get no alignment of their own.
    if (const Control* c = window.Find(control)) columns_ = ParseListFormat(c->def->format);
}

void ListModel::Detach() {
    // The pointer is cleared inside the reset, so that the view forgets its old indexes and finds
    // zero rows when it asks again.
    beginResetModel();
    window_ = nullptr;
    endResetModel();
}

void ListModel::Refresh() {
    // With 100 rows and room for 10, top_ is kept within 0 to 90; a list shorter than the room
    // starts at 0. This comes before rowCount(), whose result depends on top_.
    top_ = std::clamp(top_, 0, std::max(0, ListRows() - room_));
    const int rows = rowCount(), columns = columnCount();
    // Scrolled, the model's rows are other rows of the list: the view's selection goes with them.
    if (rows == shownRows_ && columns == shownColumns_ && top_ == shownTop_) {
        if (rows > 0 && columns > 0) emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
        return;
    }
    beginResetModel();
    shownRows_ = rows;
    shownColumns_ = columns;
    shownTop_ = top_;
    endResetModel();
}

void ListModel::ShowFrom(int top, int room) {
    // Taken as given: Refresh clamps top_ against the new room_, so both must be set before it
    // runs.
    top_ = top;
    room_ = std::max(1, room);
    Refresh();
}

int ListModel::ListRows() const { return window_ ? present::ListRowCount(*window_, control_) : 0; }

int ListModel::rowCount(const QModelIndex& parent) const {
    // With 25 rows, top_ at 20 and room for 10, this gives 5. A list that has shrunk to fewer rows
    // than top_ gives 0, not a negative count.
    return parent.isValid() || !window_ ? 0 : std::clamp(ListRows() - top_, 0, room_);
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !window_ ? 0 : present::ListColumnCount(*window_, control_);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (!window_) return {};
        // ListCell is asked with numbers from 1, so with top_ at 20 the model's row 0 is the
        // list's row 21.
        return WithVisibleControls(
            QString::fromStdString(present::ListCell(*window_, control_, top_ + index.row() + 1, index.column() + 1)));
    }
    if (role == Qt::TextAlignmentRole && index.column() < static_cast<int>(columns_.size())) {
        const present::Align a = present::AlignOf(columns_[index.column()]);
        const Qt::Alignment h = a == present::Align::Right    ? Qt::AlignRight
                                : a == present::Align::Centre ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A section beyond the parsed formats falls through to the base class, which shows its number.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < static_cast<int>(columns_.size())) {
        return QString::fromStdString(columns_[section].header);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

ListView::ListView(ListModel* model, QWidget* parent)
    : QTableView(parent), model_(model), scroll_(new QScrollBar(Qt::Vertical, this)) {
    setModel(model);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int top) {
        // Nothing moves when the model already starts at this row. Otherwise the model is moved
        // before Scrolled is called, so that its listener sees the new rows.
        if (top == model_->Top()) return;
        model_->ShowFrom(top, model_->Room());
        if (Scrolled) Scrolled();
    });
}

int ListView::WholeRows() const {
    // A viewport 105 pixels high with rows of 20 holds 5 whole rows. Both limits of 1 matter: one
    // prevents a division by zero, the other keeps a tiny view at one row.
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

void ListView::ScrollTo(int top) {
    model_->ShowFrom(top, model_->Room());
    ShowScrollBar();
}

void ListView::ShowScrollBar() {
    // The bar follows the model here. Unblocked, a changed range or value would signal back into
    // ShowFrom and report a scroll the user did not make.
    const QSignalBlocker quiet(scroll_);
    const int whole = WholeRows(), rows = model_->ListRows();  // rows: asked of the list's callback once
    // The bar's value is the number of rows above the first one shown, so 100 rows with 10 seen
    // whole give a range of 0 to 90.
    scroll_->setRange(0, std::max(0, rows - whole));
    scroll_->setPageStep(whole);
    scroll_->setValue(model_->Top());
    scroll_->setVisible(rows > whole);
}

void ListView::updateGeometries() {
    // The base class sets the margins for the headers, so it runs first; the left and top ones are
    // then kept and only the right one is changed.
    QTableView::updateGeometries();
    // The scroll bar takes the right edge of the rows' area, below the column headers.
    const QMargins margins = viewportMargins();
    const int width = scroll_->sizeHint().width();
    if (margins.right() != width) setViewportMargins(margins.left(), margins.top(), width, margins.bottom());
    // Read after the margins are set, since they decide where the rows' area ends.
    const QRect rows = viewport()->geometry();
    scroll_->setGeometry(rows.right() + 1, rows.top(), width, rows.height());
    ShowScrollBar();
}

void ListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Room for the rows seen whole: the view has nothing of its own to scroll.
    const int room = WholeRows();
    if (room != model_->Room()) {
        // Queued so that the model is not reset while Qt is still handling the resize. With this
        // view as context, the call is dropped if the view is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, room] {
                // More room can move the first row: at row 90 of 100, growing from 10 to 20 rows
                // brings top_ back to 80, hence the call to Scrolled below.
                model_->ShowFrom(model_->Top(), room);
                ShowScrollBar();
                if (Scrolled) Scrolled();
            },
            Qt::QueuedConnection);
    }
}

// The bar turns the wheel into a new value, and its valueChanged handler then moves the model.
void ListView::wheelEvent(QWheelEvent* event) { QCoreApplication::sendEvent(scroll_, event); }

}  // namespace rt::qt
