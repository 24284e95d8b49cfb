// Plays the user on the Qt screen: each step waits until its window waits for input (or until a
// message box is up) and then acts on the real widgets with Qt Test's clicks and key presses.
#pragma once

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>

#include "runtime/qt/qt_screen.h"

class Player {
public:
    using WindowAct = std::function<void(rt::Window& window, QWidget& widget)>;
    using BoxAct = std::function<void(QMessageBox& box)>;

    explicit Player(rt::qt::QtScreen& screen);
    Player& On(const std::string& caption, WindowAct act);  // when the window with this caption waits
    Player& OnBox(BoxAct act);                              // when a message box is up

    bool Done() const { return steps_.empty() && stuck_.empty(); }
    const std::string& Stuck() const { return stuck_; }  // why the play was given up, "" while fine

    // A control's widget in the waiting window; a test failure when there is none.
    QWidget* Control(int control) const;
    static QWidget* Focused();
    static void Type(const QString& keys);  // into the focused widget
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void Click(QWidget* widget);
    static void Screenshot(QWidget& widget, const QString& name);

private:
    struct Step {
        std::string caption;  // "" for a message box step
        WindowAct act;
        BoxAct box;
    };
    void Tick();
    void GiveUp(const std::string& why);

    rt::qt::QtScreen& screen_;
    QTimer timer_;
    std::deque<Step> steps_;
    int idle_ = 0;
    std::string stuck_;
};
