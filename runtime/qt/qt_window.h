// One runtime window on the screen: a top-level widget holding a widget per control
// (qt_window_building.cpp), placed in definition units and on the screen
// (qt_window_placement.cpp). It shows the core's state of the window (qt_window_state.cpp) and
// tells the core what the user did (qt_window_input.cpp).
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <map>

#include "runtime/qt/definition_units.h"
#include "runtime/window.h"

class QKeyEvent;
class QLineEdit;

namespace rt::qt {

class ListModel;
class RefusalNote;

class QtWindow : public QWidget {
    Q_OBJECT
public:
    // `below`: the window this one is opened over; it is modal over it. `over`: the window it is
    // centred within (WindowStack::CentredOver); null for the screen.
    QtWindow(Window& window, QWidget* below, const QWidget* over);
    ~QtWindow() override;

    void Detach();                            // the core closed the window: no input reaches it any more
    void Apply(int control);                  // shows the core's state of a control; 0: the window itself
    void ShowOnScreen();                      // the first show, once the program has placed the window
    Window* Core() const { return window_; }  // null once detached
    // The focus moved to `now`, a widget of this window.
    void ReportFocus(QWidget* now);

    QWidget* ControlWidget(int control) const;   // null for a number the window does not have
    int ControlOf(const QWidget* widget) const;  // the control a widget belongs to, 0 for none
    const DefinitionUnits& Units() const { return units_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;  // Tab and Shift+Tab: to the model's next stop

private:
    struct Item {
        QWidget* widget = nullptr;  // for a tab: its page
        QRect rect;                 // in the window's pixels
        bool placed = false;        // false for a tab page, which its sheet places
    };

    // Building
    void Build();
    QWidget* Create(const Control& c, QWidget* parent);
    QWidget* ParentFor(const Control& c);
    void SetFocusPolicies();

    // Placement and reach
    QRect Place(const Control& c, QWidget* widget) const;
    void PlaceItem(const Control& c, Item& item);  // where the definition and the model put it
    bool Grow();                                   // true when anything moved
    void FitOptionGroups();
    void PlaceIn(QWidget* parent);             // re-places the controls that lie in `parent`
    void PlaceByRuntime(const QWidget* over);  // where the definition gives no position
    QPoint Reachable(QPoint framePos) const;

    // The core's state
    void ApplyControl(Control& c, QWidget* widget);
    void ApplyWindow();
    void ApplyFocus();
    void ApplyAccessibility(const Control& c, QWidget* widget);  // the names and description a reader hears
    QWidget* FocusTarget(int control) const;                     // the widget that takes the focus for a control
    // The core's selected row, selected in the view while it shows it; `intoView`: the view is first
    // scrolled as little as shows it.
    void ShowSelection(int list, bool intoView);
    void ShowRefusal(const Control& c, QLineEdit& edit);  // the entry's mark and reason, or none
    void Announce(const QString& text);                   // told to a screen reader as a notification; nothing is drawn

    // Input
    void Connect(const Control& c, QWidget* widget);
    bool ListKeyPress(int list, const QKeyEvent& key);  // a key that moves or activates the selection
    char AcceleratorKey(const QKeyEvent& key) const;    // the letter of Alt+letter where it acts; 0 for none
    void Accelerate(char letter);
    template <class Act>
    void Input(Act act) {  // a user action, while the core still has the window
        if (window_ && window_->open) act(*window_);
    }

    Window* window_;
    QPointer<QWidget> below_;  // the window this one is modal over
    DefinitionUnits units_;
    std::map<int, Item> items_;  // by control number
    std::map<int, ListModel*> lists_;
    std::map<int, RefusalNote*> notes_;  // by entry, while it has a reason
    QPoint placedUnits_;                 // the position the core and the screen agree on
    QPoint placedPixels_;                // where this screen last put the window
    bool placed_ = false;                // the window has its position: the definition's, else the runtime's choice
    bool positioned_ = false;            // the window stands at placedUnits_ on the screen
    int shownFocus_ = -1;                // the core's focus as last shown or reported
    std::map<int, bool> focusable_;      // by control: it could take the focus when last shown
    QPointer<QWidget> placedFocus_;      // where the program's focus went: no report when Qt gets there
    bool shown_ = false;
};

}  // namespace rt::qt
