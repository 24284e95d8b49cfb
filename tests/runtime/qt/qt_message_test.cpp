// The message box and the framework's message dialog with the history list, on real windows.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "../history_sequence.h"
#include "app/thread_variables.h"
#include "framework/errors/error_manager.h"
#include "framework/program/program.h"
#include "player.h"
#include "program_run.h"
#include "runtime/messagebox.h"
#include "runtime/qt/definition_units.h"
#include "runtime/qt/qt_screen.h"

namespace {

// Sorted, because the order of the box's buttons is not what the cases compare. The sort goes by
// character code, so & comes before letters and "Cancel" follows "&Yes"; the expected lists must
// be written in that order.
QStringList Labels(QMessageBox& box) {
    QStringList labels;
    for (QAbstractButton* b : box.buttons()) labels << b->text();
    labels.sort();
    return labels;
}

// The label is compared with its & included, so "&Yes" is found and "Yes" is not; null when no
// button has it.
QAbstractButton* Labelled(QMessageBox& box, const QString& label) {
    for (QAbstractButton* b : box.buttons()) {
        if (b->text() == label) return b;
    }
    return nullptr;
}

// The main sequence takes no arguments and returns nothing, so a test sets the buttons and the
// default here before ProgramRun::Run and reads the answer here afterwards.
rt::ButtonCode answer{};
rt::ButtonSet dialogButtons;
rt::ButtonCode dialogDefault{};

// A main sequence that records two messages silently, then shows the history in the message dialog.
void ShowTheHistory() { answer = ShowTwoMessagesInTheHistory(dialogButtons, dialogDefault); }

std::string question;
// As ShowTheHistory, with the text in question passed along as well; the test must fill it before
// the run.
void AskTheQuestion() { answer = ShowTwoMessagesInTheHistory(dialogButtons, dialogDefault, question); }

}  // namespace

// The tests share one pattern: a Player is given its step first, then a call that blocks until the
// box or dialog closes, and the Player acts from inside that call. After it returns, Done tells
// whether the step ran at all and the answer is compared.
class MessagesOnQt : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test, also a failed one, so no test sees
    // the windows of another.
    void init() { screen = new rt::qt::QtScreen(); }
    void cleanup() { delete screen; }

    void TheBoxShowsExactlyTheRequestedButtonsAndReturnsThePressedOne() {
        struct Case {
            // A bit without a button of its own adds nothing: Ok + Help + bit 256 shows two
            // buttons. An empty set still shows Ok, so the box can be answered.
            rt::ButtonSet buttons;
            rt::ButtonCode defaultButton;
            QStringList labels;
            QString press;  // "" : Escape
            rt::ButtonCode expected;
        } cases[] = {
            {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo,
             rt::ButtonCode::ButtonNo,
             {"&No", "&Yes"},
             "&Yes",
             rt::ButtonCode::ButtonYes},
            {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo + rt::ButtonCode::ButtonCancel,
             rt::ButtonCode::ButtonYes,
             {"&No", "&Yes", "Cancel"},
             "",
             rt::ButtonCode::ButtonCancel},
            {rt::ButtonCode::ButtonAbort + rt::ButtonCode::ButtonRetry + rt::ButtonCode::ButtonIgnore,
             rt::ButtonCode::ButtonRetry,
             {"&Abort", "&Ignore", "&Retry"},
             "&Ignore",
             rt::ButtonCode::ButtonIgnore},
            {rt::ButtonCode::ButtonAbort + rt::ButtonCode::ButtonRetry + rt::ButtonCode::ButtonIgnore,
             rt::ButtonCode::ButtonRetry,
             {"&Abort", "&Ignore", "&Retry"},
             "",
             rt::ButtonCode::ButtonRetry},  // no Cancel, No or Ok: Escape, like the close box, answers the default
            // A close never confirms: Ok, not the preset Yes.
            {rt::ButtonCode::ButtonOk + rt::ButtonCode::ButtonYes,
             rt::ButtonCode::ButtonYes,
             {"&OK", "&Yes"},
             "",
             rt::ButtonCode::ButtonOk},
            {rt::ButtonCode::ButtonOk + rt::ButtonCode::ButtonHelp + rt::ButtonSet::FromBits(256),
             rt::ButtonCode::ButtonOk,
             {"&Help", "&OK"},
             "&Help",
             rt::ButtonCode::ButtonHelp},
            {rt::ButtonSet{}, rt::ButtonCode{}, {"&OK"}, "", rt::ButtonCode::ButtonOk},
        };
        for (const Case& c : cases) {
            Player p(*screen);
            // c refers to the array's own element, so comparing addresses picks out the first
            // case, which alone checks text, icon and default button.
            bool first = &c == &cases[0];
            // Captures by reference are fine here, as the step runs during the MessageBox call
            // below, while c and first still exist.
            p.OnBox([&](QMessageBox& box) {
                QCOMPARE(Labels(box), c.labels);
                if (first) {
                    // The | in the text passed to MessageBox stands for a line break.
                    QCOMPARE(box.text(), QString("Delete the record?\nIt cannot be undone."));
                    QVERIFY(!box.iconPixmap().isNull());
                    // The default is No while this case clicks Yes, so the result shows that the
                    // press decides and not the default.
                    QCOMPARE(box.defaultButton(), Labelled(box, "&No"));
                    Player::Screenshot(box, "message-box");
                }
                if (c.press.isEmpty()) {
                    QTest::keyClick(&box, Qt::Key_Escape);
                } else {
                    Player::Click(Labelled(box, c.press));
                }
            });
            const rt::ButtonCode result = rt::MessageBox("Delete the record?|It cannot be undone.", "Records",
                                                         rt::StockIcon3, c.buttons, c.defaultButton);
            QVERIFY2(p.Done(), p.Stuck().c_str());
            QCOMPARE(result, c.expected);
        }
    }

    void TheMessageDialogListsTheHistoryAndReturnsThePressedButton() {
        struct Case {
            rt::ButtonSet buttons;
            rt::ButtonCode defaultButton;
            bool enter;  // press Enter instead of clicking Yes
            rt::ButtonCode expected;
        } cases[] = {
            {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo, rt::ButtonCode::ButtonNo, false,
             rt::ButtonCode::ButtonYes},
            {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo, rt::ButtonCode::ButtonNo, true,
             rt::ButtonCode::ButtonNo},  // Enter presses the default
        };
        for (const Case& c : cases) {
            // A new run for each case gives it an empty configuration folder, and its destructor
            // restores the working directory at the end of the pass.
            ProgramRun run;
            dialogButtons = c.buttons;
            dialogDefault = c.defaultButton;
            // No button has this value in the cases, so an answer left by the previous case cannot
            // pass for a new one.
            answer = static_cast<rt::ButtonCode>(-1);
            Player p(*screen);
            p.On("Errors History", [&](rt::Window&, QWidget& dialog) {
                auto* list = qobject_cast<QTableView*>(p.Control(200));
                QVERIFY(list);
                QAbstractItemModel* rows = list->model();
                QCOMPARE(rows->rowCount(), 2);
                QCOMPARE(rows->columnCount(), 2);
                QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QString("Message"));
                QCOMPARE(rows->headerData(1, Qt::Horizontal).toString(), QString("Category"));
                QCOMPARE(rows->index(0, 0).data().toString(), QString("The file could not be opened"));
                QCOMPARE(rows->index(1, 0).data().toString(), QString("The record was changed by another station"));
                // Rows count from 0, so row 1 is the second and later of the two messages.
                QCOMPARE(list->selectionModel()->currentIndex().row(), 1);  // the newest is the current row
                auto* yes = qobject_cast<QPushButton*>(p.Control(101));
                auto* no = qobject_cast<QPushButton*>(p.Control(100));
                QVERIFY(yes && no && yes->isVisible() && no->isVisible());
                // Control 102 exists in the dialog but stays hidden, as the set asks for Yes and
                // No alone.
                QVERIFY(!p.Control(102)->isVisible());
                QCOMPARE(yes->text(), QString("&Yes"));
                QVERIFY(no->isDefault());
                QCOMPARE(Player::Focused(), no);
                QVERIFY(!qobject_cast<QLabel*>(p.Control(300))->pixmap().isNull());
                // A message dialog, even with no window below it, asks for neither minimize nor maximize.
                QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
                // The screen's font, as every window takes it; the units follow its metrics.
                QCOMPARE(dialog.font(), QApplication::font());
                // The newest message stands above the list.
                auto* message = qobject_cast<QLabel*>(p.Control(301));
                QVERIFY(message && message->isVisible());
                QCOMPARE(message->text(), QString("The record was changed by another station"));
                QVERIFY(message->geometry().bottom() < list->geometry().top());
                const rt::qt::DefinitionUnits units(dialog.font());
                // The width is the distance between two converted edges, not 36 units converted
                // alone, which can differ by a pixel. If a unit were 1.63 pixels, rounded to the
                // nearest, 244 and 280 would fall on 398 and 456, 58 apart, while 36 alone would
                // give 59.
                QCOMPARE(yes->width(), units.X(244 + 36) - units.X(244));  // control 101 stands at 244
                Player::Screenshot(dialog, "message-dialog");
                // Moving the focus away and back makes sure that Enter still means No after Yes
                // has had the focus.
                if (c.enter) {
                    Player::Key(Qt::Key_Tab, Qt::ShiftModifier);  // to Yes: Enter on it would press it
                    Player::Key(Qt::Key_Tab);                     // and back to the default
                    Player::Key(Qt::Key_Return);
                } else {
                    Player::Click(yes);
                }
            });
            ProgramRun::Run(ShowTheHistory);
            QVERIFY2(p.Done(), p.Stuck().c_str());
            QCOMPARE(answer, c.expected);
        }
    }

    // However long the question and whatever the font, it reads whole above the history: wrapped
    // at the dialog's width, the dialog grown to hold it with its buttons below it, up to the
    // screen's height; beyond that the buttons stay on the screen.
    void TheQuestionReadsWholeWrappedAndTheDialogGrowsToHoldIt() {
        const QFont before = QApplication::font();
        struct Case {
            // At 60 words the question has 231 characters and must fit whole. At 2000 it has
            // 10893, far past what the history keeps, and only the limits of the screen and the
            // place of the buttons are checked.
            int points, words;
            bool whole;
        } cases[] = {{10, 60, true}, {16, 60, true}, {16, 2000, false}};
        for (const Case& c : cases) {
            QFont font = before;
            font.setPointSize(c.points);
            QApplication::setFont(font);
            ProgramRun run;
            dialogButtons = rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo;
            dialogDefault = rt::ButtonCode::ButtonYes;
            question.clear();
            // Numbered words, "w1 w2 w3", give the text places to wrap and make each part of it
            // different, so a wrong piece would not match the start of the question.
            for (int i = 1; i <= c.words; ++i) question += (i > 1 ? " w" : "w") + std::to_string(i);
            question += "?";
            answer = static_cast<rt::ButtonCode>(-1);
            Player p(*screen);
            p.On("Errors History", [&](rt::Window&, QWidget& dialog) {
                auto* message = qobject_cast<QLabel*>(p.Control(301));
                auto* list = p.Control(200);
                auto* yes = p.Control(101);
                QVERIFY(message && list && yes);
                QCOMPARE(dialog.font().pointSize(), c.points);
                // The history keeps 1023 characters of a message.
                QVERIFY(QString::fromStdString(question).startsWith(message->text()));
                // The available area leaves out what the desktop keeps for itself, such as a task
                // bar.
                const QRect screenArea = dialog.screen()->availableGeometry();
                QVERIFY(dialog.height() <= screenArea.height());
                QVERIFY(yes->geometry().bottom() < dialog.height());  // the buttons inside the window
                if (c.whole) {
                    // heightForWidth is the height the wrapped text needs at the label's present
                    // width; a lower label would cut off its last lines.
                    QVERIFY2(
                        message->height() >= message->heightForWidth(message->width()),
                        qPrintable(
                            QString("%1 < %2").arg(message->height()).arg(message->heightForWidth(message->width()))));
                    QVERIFY(message->geometry().bottom() < list->geometry().top());
                    QVERIFY(list->geometry().bottom() < yes->geometry().top());
                    Player::Screenshot(dialog, QString("message-dialog-long-%1pt").arg(c.points));
                }
                Player::Key(Qt::Key_Escape);
            });
            ProgramRun::Run(AskTheQuestion);
            QVERIFY2(p.Done(), p.Stuck().c_str());
            // The default was set to Yes, so No shows that Escape does not simply answer the
            // default.
            QCOMPARE(answer, rt::ButtonCode::ButtonNo);  // Escape: the safe answer
        }
        QApplication::setFont(before);
    }

private:
    // Owned by the test object between init and cleanup; each Player holds a reference to it, so
    // it must outlive them.
    rt::qt::QtScreen* screen = nullptr;
};

QTEST_MAIN(MessagesOnQt)
#include "qt_message_test.moc"
