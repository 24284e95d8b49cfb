// A window waiting for input on the Qt screen wakes for an event that another thread hands over.
#include <QApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/qt/qt_screen.h"
#include "runtime/window.h"

class WakeOnQt : public QObject {
    Q_OBJECT
private slots:
    void ANotificationFromAnotherThreadEndsTheWait() {
        using Clock = std::chrono::steady_clock;
        static const rt::WindowDef def{.module = "test",
                                       .label = "Wake",
                                       .caption = "Wake",
                                       .w = 120,
                                       .h = 40,
                                       .controls = {
                                           {.name = "?P", .kind = rt::ControlKind::Prompt, .text = "Waiting"}}};
        rt::RegisterWindowDefinition(def);
        rt::qt::QtScreen screen;
        rt::Window* w = rt::pwopen("test", "Wake", {});
        rt::OPENwindow(w);
        rt::StartEventLoop();
        QCOMPARE(rt::EVENT(), rt::EventOpenWindow);
        QCOMPARE(rt::EndEventLoop(0), 0);
        QCOMPARE(rt::EVENT(), rt::EventGainFocus);

        std::atomic<Clock::rep> sentAt{0};
        std::atomic<bool> taken{false};
        std::thread notifier([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window waits by then
            sentAt = Clock::now().time_since_epoch().count();
            rt::NOTIFY(w, 5, 6);
            // Should the wake be lost, one plain Qt event ends the wait late, so the test ends.
            for (int i = 0; i < 100 && !taken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!taken)
                QMetaObject::invokeMethod(
                    qApp, [] {}, Qt::QueuedConnection);
        });
        QCOMPARE(rt::EndEventLoop(0), 0);  // waits for input until the notification comes
        const auto waited = Clock::now() - Clock::time_point(Clock::duration(sentAt.load()));
        taken = true;
        notifier.join();
        QCOMPARE(rt::EVENT(), rt::EventNotify);
        QVERIFY2(waited < std::chrono::seconds(2), "the wait went on after the notification");
        rt::freewindow(w);
        QVERIFY(rt::EndEventLoop(-1) != 0);
    }
};

QTEST_MAIN(WakeOnQt)
#include "qt_wake_test.moc"
