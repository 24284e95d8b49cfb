// A window waiting for input on the Qt screen wakes for an event that another thread hands over.
#include <QApplication>
#include <QTest>

#include "../wake_sequence.h"
#include "runtime/qt/qt_screen.h"
#include "tests/runtime/descriptor_sequence.h"

class WakeOnQt : public QObject {
    Q_OBJECT
private slots:
    void ANotificationFromAnotherThreadEndsTheWait() {
        rt::qt::QtScreen screen;
        // One plain Qt event ends a wait whose wake was lost.
        const WakeOutcome outcome = NotifyAWaitingWindow([] {
            QMetaObject::invokeMethod(
                qApp, [] {}, Qt::QueuedConnection);
        });
        QCOMPARE(outcome.opening, (std::vector<rt::Event>{rt::Event::EventOpenWindow, rt::Event::EventGainFocus}));
        QCOMPARE(outcome.event, rt::Event::EventNotify);
        QVERIFY2(outcome.waited < std::chrono::seconds(2), "the wait went on after the notification");
        QVERIFY(outcome.endedLoop != 0);
    }

    // A descriptor the window watches is waited on in Qt's own wait: a byte and a hang-up each
    // reach the window, and the wait between uses no CPU.
    void AWatchedDescriptorIsWaitedOnInQtsWait() {
        rt::qt::QtScreen screen;
        const DescriptorOutcome outcome = WatchAPipe([] {
            QMetaObject::invokeMethod(
                qApp, [] {}, Qt::QueuedConnection);
        });
        QCOMPARE(DescriptorFault(outcome), std::string());
    }
};

QTEST_MAIN(WakeOnQt)
#include "qt_wake_test.moc"
