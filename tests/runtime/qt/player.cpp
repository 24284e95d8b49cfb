/*
 * Plays a scripted user on the Qt screen. On and OnBox queue steps, and a timer performs the front
 * one when its window waits for input or a message box is up. Steps run strictly in order, at most
 * one a tick. If a step's turn never comes, the rest are dropped and later ticks close what is
 * still open, so the program under test can end.
 */
#include "player.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Ticks of 10 ms a step may wait for its window before the play is given up (the window is then
// closed, so that a broken test fails instead of hanging).
constexpr int PatienceTicks = 500;

}  // namespace

Player::Player(rt::qt::QtScreen& screen) : screen_(screen) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
}

Player& Player::On(const std::string& caption, WindowAct act) {
    steps_.push_back({caption, std::move(act), nullptr});
    return *this;
}

Player& Player::OnBox(BoxAct act) {
    steps_.push_back({"", nullptr, std::move(act)});
    return *this;
}

void Player::Tick() {
    rt::Window* waiting = screen_.Waiting();
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no steps left, message boxes are dismissed at once, but a waiting window gets the full
    // patience first, since the program may still close it by itself. Once stuck, each window that
    // waits is closed.
    if (!stuck_.empty() || steps_.empty()) {
        if (box) box->reject();
        if (waiting && stuck_.empty() && ++idle_ > PatienceTicks)
            GiveUp("no step left for \"" + waiting->caption + "\"");
        if (waiting && !stuck_.empty()) rt::input::ForceClose(*waiting);
        return;
    }
    Step& step = steps_.front();
    if (step.box) {
        if (box && box->isVisible()) {
            // The action is moved out before pop_front destroys its step, and the step is removed
            // before the action runs, so anything the action sets off finds the next step in
            // front.
            BoxAct act = std::move(step.box);
            steps_.pop_front();
            idle_ = 0;
            act(*box);
            return;
        }
    } else if (waiting && waiting->caption == step.caption) {
        QWidget* widget = screen_.WindowWidget(*waiting);
        // The window must be active as well as visible, because keys are sent to the application's
        // focus widget.
        if (widget && widget->isVisible() && widget->isActiveWindow()) {
            WindowAct act = std::move(step.act);
            steps_.pop_front();
            idle_ = 0;
            act(*waiting, *widget);
            return;
        }
    }
    // The count starts again with each step performed, so the limit is about five seconds a step,
    // not for the whole play.
    if (++idle_ > PatienceTicks) {
        GiveUp(step.box ? "no message box came" : "window \"" + step.caption + "\" never waited for input");
    }
}

void Player::GiveUp(const std::string& why) {
    stuck_ = why;
    steps_.clear();
}

// A missing widget is reported as a test failure and returned as null, which Click ignores.
QWidget* Player::Control(int control) const {
    rt::Window* waiting = screen_.Waiting();
    QWidget* w = waiting ? screen_.ControlWidget(*waiting, control) : nullptr;
    if (!w) QTest::qFail(qPrintable(QString("no widget for control %1").arg(control)), __FILE__, __LINE__);
    return w;
}

QWidget* Player::Focused() { return QApplication::focusWidget(); }

void Player::Type(const QString& keys) {
    if (QWidget* f = Focused()) QTest::keyClicks(f, keys);
}

void Player::Key(int key, Qt::KeyboardModifiers modifiers) {
    if (QWidget* f = Focused()) QTest::keyClick(f, static_cast<Qt::Key>(key), modifiers);
}

void Player::Click(QWidget* widget) {
    if (widget) QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void Player::Screenshot(QWidget& widget, const QString& name) {
    // The directory is made first because saving an image does not create it.
    QDir().mkpath(BRW_SCREENSHOTS);
    widget.grab().save(QString(BRW_SCREENSHOTS) + "/" + name + ".png");
}
