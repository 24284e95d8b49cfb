// Starting on the Qt screen: with a display the program runs; without one it says so in one line.
#include <QProcess>
#include <QTest>

namespace {

struct Outcome {
    int code = -1;
    QStringList errorLines;
    bool crashed = false;
};

Outcome Start(const QStringList& set, const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    for (const QString& s : set) env.insert(s.section('=', 0, 0), s.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(BRW_RUN_PROBE, arguments);
    p.waitForFinished(30000);
    Outcome o;
    o.crashed = p.exitStatus() == QProcess::CrashExit;
    o.code = p.exitCode();
    o.errorLines = QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return o;
}

}  // namespace

class StartOnQt : public QObject {
    Q_OBJECT
private slots:
    void WithoutADisplayItSaysSoInOneLineAndFails_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing set") << QStringList{} << "no display";
        QTest::newRow("an X display nobody serves")
            << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:97"} << "cannot open a display";
    }
    void WithoutADisplayItSaysSoInOneLineAndFails() {
        QFETCH(QStringList, environment);
        QFETCH(QString, says);
        Outcome o = Start(environment);
        QVERIFY(!o.crashed);
        QCOMPARE(o.code, 2);
        QCOMPARE(o.errorLines.size(), 1);
        QVERIFY2(o.errorLines[0].startsWith("qt_run_probe: " + says), qPrintable(o.errorLines[0]));
    }

    void WithADisplayTheProgramRunsAndGivesItsCode() {
        Outcome o = Start({"QT_QPA_PLATFORM=offscreen"});
        QVERIFY(!o.crashed);
        QCOMPARE(o.code, 7);
    }

    // SIGTERM while a message box waits for an answer: the box gives way with its default, so
    // that the program can go on to end.
    void AQuitAnswersAWaitingMessageBoxWithItsDefault() {
        Outcome o = Start({"QT_QPA_PLATFORM=offscreen"}, {"message-box-at-quit"});
        QVERIFY(!o.crashed);
        QCOMPARE(o.code, 5);
    }
};

QTEST_GUILESS_MAIN(StartOnQt)
#include "qt_run_test.moc"
