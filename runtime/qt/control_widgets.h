// The pieces of the Qt screen's controls that Qt does not have as they are: the line, the list's
// table model and view over its query callback, colours, stock icons and shown texts.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/list_format.h"
#include "runtime/window.h"

namespace rt::qt {

// A runtime colour 00BBGGRR; an invalid QColor for NoColour and for anything that is not plain RGB.
QColor FromColour(uint32_t colour);
// The colour at `index` of a control's colour attributes, invalid when it has none.
uint32_t ToColour(const QColor& colour);  // 00BBGGRR
QColor ControlColour(const ControlDef& def, std::size_t index);

// The picture of a stock icon number (0 when the text designates none): null for an unknown one.
QPixmap StockPixmap(int number, int size);

// Runtime text as Qt shows it: line breaks as "\n".
QString Shown(const std::string& text);
// A stored text as a list cell shows it: each control character written out in caret notation
// ("^I" for a tab, "^[" for an escape), so that it is seen instead of moving the text or vanishing.
QString WithVisibleControls(const QString& text);
// A label without its "&" accelerator marks ("&&" stays one "&").
QString WithoutAccelerator(const QString& label);

// An entry the user does not type into takes the window's background rather than the field's, as
// a style draws a read-only field, and a reader is told it is read-only; typing still reaches it.
void ShowAsReadOnly(QWidget& entry, bool readOnly);

// A line from one corner of its rectangle to the other; `rising` when it runs from bottom left
// to top right.
class LineWidget : public QWidget {
public:
    LineWidget(bool rising, QColor colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool rising_;
    QColor colour_;
};

// A list control in query mode: rows, columns and cells come from the list's callback. The model
// holds only the rows the view has room for, from the row after Top(): a view keeps a section of
// its own for each row of its model, which for a list of a million rows was megabytes.
class ListModel : public QAbstractTableModel {
public:
    ListModel(Window& window, int control, QObject* parent);
    void Detach();  // the window is gone: the list shows nothing more
    // The callback, its object or the rows may have changed. While the list keeps its number of
    // rows and columns and the rows shown are the same ones, only the cells are asked again, so
    // that the selection stays.
    void Refresh();
    // Shows `room` rows (those the view has room for) from the row after `top`, kept within the
    // list's rows.
    void ShowFrom(int top, int room);
    int Top() const { return top_; }
    int Room() const { return room_; }
    int ListRows() const;  // the list's rows, not only those shown

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    const std::vector<ListColumn>& Columns() const { return columns_; }

private:
    Window* window_;
    int control_;
    std::vector<ListColumn> columns_;
    int top_ = 0, room_ = 1;
    int shownRows_ = -1, shownColumns_ = -1, shownTop_ = -1;  // as the view last took them
};

// The view of a list: the model's rows, and beside them a scroll bar over all the list's rows,
// which the wheel turns too. `Scrolled` is called once the rows shown have moved.
class ListView : public QTableView {
public:
    ListView(ListModel* model, QWidget* parent);
    int WholeRows() const;  // the rows seen whole
    // Shows the rows from the row after `top` and sets the scroll bar by them.
    void ScrollTo(int top);
    std::function<void()> Scrolled;

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowScrollBar();
    ListModel* model_;
    QScrollBar* scroll_;
};

}  // namespace rt::qt
