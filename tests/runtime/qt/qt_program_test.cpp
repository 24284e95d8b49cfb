// The program as a user goes through it on real windows: clicks, typing and keys on the widgets.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include "app/Brindleworth001/window_controls.h"
#include "app/thread_variables.h"
#include "framework/program/program.h"
#include "player.h"
#include "program_run.h"
#include "runtime/qt/definition_units.h"
#include "runtime/qt/qt_screen.h"

namespace {

namespace mc = app001::main_controls;
namespace dc = app001::data_controls;

// Plays whole sessions of the program on real windows. A test queues steps on a Player, one per
// expected window title, and RunProgram then runs the main sequence while the steps click and
// type. What an input leads to is mostly checked in the step after it, and after the run the test
// asks whether the script was played to its end. The screen is new for each test and must exist
// before the Player built on it. The two counters here carry the response and the beeps from the
// run to the checks.
int lastResponse = 0;
// Runs across tests without being reset by init, so a test that counts beeps sets it to 0 just
// before the input it measures.
int beeps = 0;

// The Qt screen, counting its beeps.
class CountingScreen : public rt::qt::QtScreen {
public:
    void Beep() override {
        ++beeps;
        // The base class still does its own work, so counting is the only difference from the
        // plain screen.
        QtScreen::Beep();
    }
};

int RunProgram() {
    // Stays -1 unless the main sequence returns, so the response of an earlier test can't be taken
    // for this one's.
    lastResponse = -1;
    return ProgramRun::Run([] {
        fw::MainSequence();
        lastResponse = static_cast<int>(app::LastResponse());
    });
}

QString TextOf(QWidget* w) {
    // qobject_cast gives null both for a null widget and for one of another type. The result is
    // then an empty string, which fails a comparison with any real text.
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit ? edit->text() : QString();
}

bool Checked(QWidget* w) {
    // A null widget or one that is not a radio button reads as not chosen.
    auto* radio = qobject_cast<QRadioButton*>(w);
    return radio && radio->isChecked();
}

// From the main window: the method chosen, OK pressed, then `text` typed and entered as its quantity.
Player& EnterQuantity(Player& p, int method, const QString& text) {
    // Only queues two steps; they run later, inside RunProgram. The method and the text are
    // therefore captured by value, while the player is captured by reference and must outlive the
    // run. Returning it lets the caller chain further steps.
    return p
        .On("Caption",
            [&p, method](rt::Window&, QWidget&) {
                Player::Click(p.Control(mc::MethodRadio(method)));
                Player::Click(p.Control(mc::Ok));
            })
        .On("Data Entry Window", [text](rt::Window&, QWidget&) {
            Player::Type(text);
            Player::Key(Qt::Key_Return);
        });
}

}  // namespace

class ProgramOnQt : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and for each data row of a
    // test that has them, so no window or focus carries over from one to the next.
    void init() { screen = new CountingScreen(); }
    void cleanup() { delete screen; }

    void TheStoryWithTheMouse() {
        ProgramRun run;
        Player p(*screen);
        p.On("Caption",
             [&](rt::Window&, QWidget& main) {
                 Player::Screenshot(main, "main-window");
                 // OK without a method opens no data entry window: the step that follows is for
                 // the main window again.
                 Player::Click(p.Control(mc::Ok));  // no method chosen yet
             })
            .On("Caption",
                [&](rt::Window& w, QWidget&) {
                    QCOMPARE(Player::Focused(), p.Control(mc::MethodRadio(1)));  // the option group has the focus
                    // The core knows the option group as one control, while Qt gives the focus to
                    // a button inside it. Both views are checked, since either could be wrong
                    // alone.
                    QCOMPARE(w.focus, mc::Method);
                    Player::Click(p.Control(mc::MethodRadio(3)));
                    Player::Click(p.Control(mc::Ok));
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    auto* tabs = qobject_cast<QTabWidget*>(p.Control(dc::Sheet1));
                    QVERIFY(tabs);
                    // Tab indexes count from 0, so method 3 opens index 2, the page titled Tab3.
                    QCOMPARE(tabs->currentIndex(), 2);
                    QCOMPARE(tabs->tabText(2), QString("Tab3"));
                    QCOMPARE(Player::Focused(), p.Control(dc::QuantityEntry(3)));
                    // The entry of another method exists as a widget but lies on a page that is
                    // not in front.
                    QVERIFY(!p.Control(dc::QuantityEntry(1))->isVisible());
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("0.00"));
                    QVERIFY(qobject_cast<QLineEdit*>(p.Control(dc::Fee))->alignment() & Qt::AlignRight);
                    // The fee, which Tab never reaches, is drawn on the window's background; the
                    // quantity the user types into keeps the field's.
                    auto onWindowBackground = [](QWidget* w) {
                        return w->palette().color(QPalette::Base) == w->palette().color(QPalette::Window);
                    };
                    QVERIFY(onWindowBackground(p.Control(dc::Fee)));
                    QVERIFY(!onWindowBackground(p.Control(dc::QuantityEntry(3))));
                    Player::Type("3");
                    Player::Key(Qt::Key_Tab);  // leaves the entry: past the fee, which Tab skips
                    Player::Screenshot(data, "data-entry-window");
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    // Leaving the entry was enough to have it read: 3 at 112.00 each makes 336.00.
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("336.00"));
                    QCOMPARE(Player::Focused(), p.Control(dc::Button1));
                    // Typing into the fee is undone by the next event.
                    Player::Click(p.Control(dc::Fee));
                    Player::Type("12");
                    Player::Key(Qt::Key_Return);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    // The fee is shown from the program's value, so the typed 12 has left no
                    // trace.
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("336.00"));
                    Player::Screenshot(data, "data-entry-window-fee");
                    Player::Click(p.Control(dc::Button1));
                })
            .On("Caption",
                [&](rt::Window&, QWidget&) {
                    QVERIFY(Checked(p.Control(mc::MethodRadio(3))));  // still chosen
                    Player::Click(p.Control(mc::Ok));
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    // The method outlives the data entry window but the quantity does not: the 3
                    // entered before is back to 0.
                    QCOMPARE(TextOf(p.Control(dc::QuantityEntry(3))), QString("0"));
                    data.close();  // the close box
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
        RunProgram();
        // A failing check inside a step returns from that step's lambda only, and the input after
        // it is not sent. This check covers the script as a whole, and Stuck() supplies the
        // message.
        QVERIFY2(p.Done(), p.Stuck().c_str());
        // The session ends with Cancel on the main window, which leaves 2 as the response; -1
        // would mean that the sequence never came to its end.
        QCOMPARE(lastResponse, 2);
    }

    void TheStoryWithTheKeyboardAlone() {
        ProgramRun run;
        Player p(*screen);
        p.On("Caption",
             [&](rt::Window&, QWidget&) {
                 QCOMPARE(Player::Focused(), p.Control(mc::MethodRadio(1)));
                 Player::Key(Qt::Key_Space);  // chooses radio 1; the arrows then move the choice
                 Player::Key(Qt::Key_Down);
                 // Two steps down from radio 1 pass radio 2 and choose radio 3, which the next
                 // step confirms.
                 Player::Key(Qt::Key_Down);
             })
            .On("Caption",
                [&](rt::Window&, QWidget&) {
                    QVERIFY(Checked(p.Control(mc::MethodRadio(3))));
                    Player::Key(Qt::Key_O, Qt::AltModifier);  // "&Ok"
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    QCOMPARE(Player::Focused(), p.Control(dc::QuantityEntry(3)));
                    // The comma is part of the input: a separator between proper groups of three
                    // is accepted, and the value is 1025.
                    Player::Type("1,025");
                    Player::Key(Qt::Key_Return);  // Enter reads the entry
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("##########"));  // 114,800.00 does not fit the fee
                    // Only the display of the fee overflows. The quantity itself was accepted and
                    // is kept, so this is not a refusal.
                    QCOMPARE(TextOf(p.Control(dc::QuantityEntry(3))), QString("1,025"));
                    // Selecting everything first makes the new text replace the old; otherwise it
                    // would be added to 1,025. Then 25 at 112.00 makes 2,800.00.
                    Player::Key(Qt::Key_A, Qt::ControlModifier);
                    Player::Type("25");
                    Player::Key(Qt::Key_Return);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("2,800.00"));
                    Player::Key(Qt::Key_Tab, Qt::ControlModifier);  // the next tab
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    // Method 3 opened index 2, so the next tab is index 3. Alt+O means Done in
                    // this window, whereas in the main window it means Ok.
                    QCOMPARE(qobject_cast<QTabWidget*>(p.Control(dc::Sheet1))->currentIndex(), 3);
                    Player::Key(Qt::Key_O, Qt::AltModifier);  // "D&one"
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Key(Qt::Key_C, Qt::AltModifier); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
        QCOMPARE(lastResponse, 2);
    }

    // Text the picture refuses (more digits than "n-14" can show) beeps, shows the value again and
    // selects it, so that typing replaces it; whether the user left the entry by Enter or by Tab.
    void RefusedTextBeepsShowsTheValueAgainAndSelectsIt_data() {
        // The test function runs once for each row, and QFETCH finds the value by this column's
        // name, so the two names must agree.
        QTest::addColumn<int>("leaveBy");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void RefusedTextBeepsShowsTheValueAgainAndSelectsIt() {
        QFETCH(int, leaveBy);
        ProgramRun run;
        Player p(*screen);
        // A lambda rather than a pointer, because the data entry window does not exist until the
        // run has opened it. Each use looks the control up anew.
        auto entry = [&] { return qobject_cast<QLineEdit*>(p.Control(dc::QuantityEntry(3))); };
        // An accepted 3 comes first, so that the refusal has a value other than the initial 0 to
        // go back to.
        EnterQuantity(p, 3, "3")
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("336.00"));
                    // Beeps from the steps before must not count towards the one expected for this
                    // refusal.
                    beeps = 0;
                    Player::Key(Qt::Key_A, Qt::ControlModifier);
                    Player::Type("123456789012");
                    Player::Key(leaveBy);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    QCOMPARE(beeps, 1);
                    // The focus is back in the entry even in the Tab row, where the key would
                    // otherwise have moved it on.
                    QCOMPARE(Player::Focused(), entry());
                    QCOMPARE(entry()->text(), QString("3"));
                    QCOMPARE(entry()->selectedText(), QString("3"));
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("336.00"));
                    // Nothing is selected by hand here, so the typing itself proves the selection:
                    // replacing the 3 gives 4 and a fee of 448.00, while adding to it would give
                    // 34 and 3,808.00.
                    Player::Type("4");
                    Player::Key(Qt::Key_Return);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("448.00"));
                    Player::Click(p.Control(dc::Button1));
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
    }

    // What the user types or pastes reaches the core as it is; a refusal marks the entry with its
    // reason until the next accepted input. Escape is the close box in both windows.
    void TypedAndPastedTextIsReadOrVisiblyRefusedAndEscapeCloses() {
        ProgramRun run;
        Player p(*screen);
        auto entry = [&] { return qobject_cast<QLineEdit*>(p.Control(dc::QuantityEntry(2))); };
        // Looked up afresh on each use, as the mark comes and goes with refusals. findChild gives
        // null when there is none, which the last check relies on.
        auto mark = [&](QWidget& window) { return window.findChild<QLabel*>("refusal"); };
        auto note = [&](QWidget& window) {
            // The name ends in the entry's control number, so the note found is the one for this
            // entry and not for another.
            return window.findChild<QLabel*>(QString("refusal-note-%1").arg(dc::QuantityEntry(2)));
        };
        p.On("Caption",
             [&](rt::Window&, QWidget&) {
                 Player::Click(p.Control(mc::MethodRadio(2)));
                 Player::Click(p.Control(mc::Ok));
             })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    Player::Type("12.5");
                    QCOMPARE(entry()->text(), QString("12.5"));  // nothing dropped on the way
                    Player::Key(Qt::Key_Return);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    // The refused text is replaced by the last accepted value, still the initial
                    // 0, and survives only in the reason.
                    QCOMPARE(entry()->text(), QString("0"));
                    QCOMPARE(entry()->toolTip(), QString("12.5 is not a whole number"));
                    QVERIFY(mark(data) && mark(data)->isVisible());
                    QVERIFY(note(data) && note(data)->isVisible());
                    QCOMPARE(note(data)->text(), QString("12.5 is not a whole number"));
                    // The entry's own y is relative to the page it lies on, so its lower edge is
                    // mapped to the window before it is compared with the note.
                    QVERIFY2(note(data)->y() >= entry()->mapTo(&data, QPoint(0, entry()->height())).y(),
                             "the note lies below the entry");
                    auto* tabs = qobject_cast<QTabWidget*>(p.Control(dc::Sheet1));
                    // Blocks only the tab widget's own signals. The tab bar inside it still
                    // reports the change, so the page does turn. The block lasts to the end of
                    // this step and so covers the way back as well.
                    const QSignalBlocker pagesOnly(tabs);  // the page changes; the core is not told
                    tabs->setCurrentIndex(2);
                    QVERIFY2(!note(data)->isVisible(), "the note goes with its tab page");
                    tabs->setCurrentIndex(1);
                    QVERIFY(note(data)->isVisible());
                    entry()->setFocus();  // as the refusal left it, for the paste below
                    entry()->selectAll();
                    Player::Screenshot(data, "refusal-marked");
                    QApplication::clipboard()->setText("12,5");
                    Player::Key(Qt::Key_V, Qt::ControlModifier);
                    // Checked before Enter, to show that the paste went in unchanged and that the
                    // refusal comes from reading it, not from filtering the input.
                    QCOMPARE(entry()->text(), QString("12,5"));
                    Player::Key(Qt::Key_Return);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    QCOMPARE(entry()->toolTip(), QString("12,5: commas go only between groups of three digits"));
                    // The reason has changed with the new input, so the note is not left over from
                    // 12.5, and the tooltip and the note give the same text.
                    QCOMPARE(note(data)->text(), entry()->toolTip());
                    // Whole and inside the window: wrapped at words where one line would run off it.
                    QLabel* shown = note(data);
                    QVERIFY2(shown->geometry().right() < data.width(), "the note ends inside the window");
                    // A wrapped label has to be tall enough for its text at its present width,
                    // while a single line has to be wide enough. Only the measure that fits the
                    // label's mode means anything.
                    QVERIFY2(shown->wordWrap() ? shown->heightForWidth(shown->width()) <= shown->height()
                                               : shown->sizeHint().width() <= shown->width(),
                             "the note has room for its whole text");
                    Player::Screenshot(data, "refusal-wrapped");
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("0.00"));
                    QApplication::clipboard()->setText("1,000");
                    // The refusal left the shown value selected, so the paste replaces it and the
                    // entry reads 1,000.
                    Player::Key(Qt::Key_V, Qt::ControlModifier);
                    Player::Key(Qt::Key_Return);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    // The same comma that was refused in 12,5 is accepted between full groups:
                    // 1,000 at 23.75 makes 23,750.00.
                    QCOMPARE(TextOf(p.Control(dc::Fee)), QString("23,750.00"));
                    QCOMPARE(entry()->toolTip(), QString());
                    // The mark and the note must be gone as objects, not merely hidden, since
                    // findChild finds hidden children too.
                    QVERIFY(!mark(data));
                    QVERIFY(!note(data));
                    Player::Key(Qt::Key_Escape);
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Key(Qt::Key_Escape); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
        QCOMPARE(lastResponse, 2);
    }

    // The value a refusal shows again is seen whole: its mark takes no room from the entry's text.
    void ARefusedEntryShowsItsValueWhole() {
        ProgramRun run;
        Player p(*screen);
        auto entry = [&] { return qobject_cast<QLineEdit*>(p.Control(dc::QuantityEntry(2))); };
        // The lowest value of a signed 32-bit integer. With its sign and commas it takes 14
        // characters, which makes it a hard case for the width of the entry.
        EnterQuantity(p, 2, "-2147483648")
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    Player::Key(Qt::Key_A, Qt::ControlModifier);
                    // One below the lowest value, so it is refused for its range although it is a
                    // whole number in proper form.
                    Player::Type("-2147483649");
                    Player::Key(Qt::Key_Return);
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    QLineEdit* edit = entry();
                    QCOMPARE(edit->text(), QString("-2,147,483,648"));
                    QVERIFY(!edit->toolTip().isEmpty());
                    Player::Screenshot(data, "refusal-value-whole");
                    // From the first character to the last without scrolling: the text fits.
                    edit->setCursorPosition(0);
                    // The cursor's rectangle is given in the entry's coordinates as it is drawn
                    // now, scrolling included.
                    const int first = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
                    edit->setCursorPosition(static_cast<int>(edit->text().size()));
                    const int last = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
                    // If the text were too long, the entry would scroll between the two readings
                    // and the distance would come out shorter than the text's full width.
                    QCOMPARE(last - first, edit->fontMetrics().horizontalAdvance(edit->text()));
                    for (QWidget* inside : edit->findChildren<QWidget*>()) {
                        // Each visible widget inside the entry has to end left of the first
                        // character or begin right of the last one; touching the text counts as
                        // covering it.
                        QVERIFY2(!inside->isVisible() || inside->geometry().right() < first ||
                                     inside->geometry().left() > last,
                                 "nothing inside the entry covers its text");
                    }
                    Player::Key(Qt::Key_Escape);
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Key(Qt::Key_Escape); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
    }

    // While the data entry window is open, a click on the main window's OK reaches nothing.
    void TheWindowBelowTakesNoInputWhileTheNestedOneIsOpen() {
        ProgramRun run;
        Player p(*screen);
        // Kept outside the steps because the second step, which runs in the data entry window,
        // needs the main window and its button from the first.
        rt::Window* main = nullptr;
        QWidget* ok = nullptr;
        p.On("Caption",
             [&](rt::Window& w, QWidget&) {
                 main = &w;
                 ok = p.Control(mc::Ok);
                 Player::Click(p.Control(mc::MethodRadio(2)));
                 Player::Click(ok);
             })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget&) {
                    // The main window must still be on the screen, or the input sent to it below
                    // would prove nothing.
                    QVERIFY(ok->window()->windowHandle()->isVisible());
                    // Sent to the QWindow rather than to the button, so that it passes through
                    // Qt's window-level delivery, where a modal window blocks the others. The
                    // position is therefore mapped from the button to its window.
                    QTest::mouseClick(ok->window()->windowHandle(), Qt::LeftButton, {},
                                      ok->mapTo(ok->window(), ok->rect().center()));
                    // The shortcut is tried as well as the click, since keys take another way to
                    // the button.
                    QTest::keyClick(ok->window()->windowHandle(), Qt::Key_O, Qt::AltModifier);
                    // An empty queue shows that neither the click nor the key was passed on to the
                    // core as an event.
                    QVERIFY(main->queue.empty());
                    Player::Click(p.Control(dc::Button1));
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
    }

    // What a screen reader is told of each control: the definition's text, never the control's
    // own name; no name at all where the control has no text.
    void EveryControlIsNamedByItsDefinitionText() {
        ProgramRun run;
        Player p(*screen);
        auto told = [&](int control, QAccessible::Text what) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(p.Control(control));
            // A control without an interface yields a text that matches none of the expected
            // names, so it fails the comparison instead of dereferencing null.
            return a ? a->text(what) : QStringLiteral("(no interface)");
        };
        auto check = [&](rt::Window& w, const std::vector<std::pair<int, QString>>& names) {
            for (const rt::Control& c : w.controls) {
                QVERIFY(p.Control(c.number));
                // The name from the definition is refused in full and without its first character,
                // both as name and as description.
                const QString own = QString::fromStdString(c.def->name);
                for (QAccessible::Text what : {QAccessible::Name, QAccessible::Description}) {
                    const QString said = told(c.number, what);
                    QVERIFY2(said != own && said != own.mid(1), qPrintable(own + " is told as " + said));
                }
            }
            // Beyond the general rule, the listed controls must be told with exactly these texts.
            for (const auto& [control, name] : names) QCOMPARE(told(control, QAccessible::Name), name);
        };
        p.On("Caption",
             [&](rt::Window& w, QWidget&) {
                 // The main window's button text is "&Ok", and the reader is told "Ok": the
                 // ampersand only marks the shortcut letter.
                 check(w, {{mc::Ok, "Ok"}, {mc::Cancel, "Cancel"}, {mc::Method, "Method:"}, {mc::MethodRadio(2), "2"}});
                 Player::Click(p.Control(mc::MethodRadio(2)));
                 Player::Click(p.Control(mc::Ok));
             })
            .On("Data Entry Window",
                [&](rt::Window& w, QWidget&) {
                    // The entry and the fee are told by their captions, while the tab sheet and
                    // the line have no text and must be told as empty.
                    check(w, {{dc::QuantityEntry(2), "Nbr Outlets:"},
                              {dc::Fee, "Fee:"},
                              {dc::Button1, "Done"},
                              {dc::Sheet1, ""},
                              {dc::Line1, ""}});
                    QVERIFY(!(p.Control(dc::Fee)->focusPolicy() & Qt::TabFocus));
                    QVERIFY(p.Control(dc::QuantityEntry(2))->focusPolicy() & Qt::TabFocus);
                    Player::Click(p.Control(dc::Button1));
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
    }

    void PlacementIsRestoredOnASecondRun() {
        // One ProgramRun spans both runs, and with it the settings that carry the placement from
        // the first to the second. The players are separate, each with its own script.
        ProgramRun run;
        // Filled in during the first run and compared in the second, so they live outside the
        // first player's block.
        QPoint mainAt, dataAt;
        {
            Player p(*screen);
            // Only moves the window. Its position is read in the next step, so what is remembered
            // is where the window really came to rest, not what was asked for.
            p.On("Caption", [&](rt::Window&, QWidget& main) { main.move(main.pos() + QPoint(37, 23)); })
                .On("Caption",
                    [&](rt::Window& w, QWidget& main) {
                        mainAt = main.pos();
                        QCOMPARE(screen->WindowWidget(w), &main);
                        Player::Click(p.Control(mc::MethodRadio(4)));
                        Player::Click(p.Control(mc::Ok));
                    })
                .On("Data Entry Window", [&](rt::Window&, QWidget& data) { data.move(data.pos() - QPoint(11, 9)); })
                .On("Data Entry Window",
                    [&](rt::Window&, QWidget& data) {
                        dataAt = data.pos();
                        Player::Click(p.Control(dc::Button1));
                    })
                .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
            RunProgram();
            QVERIFY2(p.Done(), p.Stuck().c_str());
        }
        // Each window has a section of its own. On failure the whole content is printed, which
        // shows what was written instead.
        QVERIFY2(run.SettingsFile().contains("[Main]"), qPrintable(run.SettingsFile()));
        QVERIFY(run.SettingsFile().contains("[DataWindow]"));
        Player p(*screen);
        p.On("Caption",
             [&](rt::Window&, QWidget& main) {
                 QCOMPARE(main.pos(), mainAt);
                 Player::Click(p.Control(mc::MethodRadio(1)));
                 Player::Click(p.Control(mc::Ok));
             })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    // The second run uses method 1 where the first used 4, so the placement
                    // belongs to the window and not to the method chosen.
                    QCOMPARE(data.pos(), dataAt);
                    Player::Click(p.Control(dc::Button1));
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
    }

    // A window left in the screen's corner or maximized comes back so, within a run and on the next.
    void PlacementInTheCornerAndTheMaximizedStateAreRestored() {
        ProgramRun run;
        {
            Player p(*screen);
            // Maximized by the user's side, on the widget, so the program has to learn of it from
            // the window.
            p.On("Caption", [&](rt::Window&, QWidget& main) { main.setWindowState(Qt::WindowMaximized); })
                .On("Caption",
                    [&](rt::Window&, QWidget&) {
                        Player::Click(p.Control(mc::MethodRadio(4)));
                        Player::Click(p.Control(mc::Ok));
                    })
                .On("Data Entry Window", [&](rt::Window&, QWidget& data) { data.move(0, 0); })
                .On("Data Entry Window",
                    [&](rt::Window&, QWidget& data) {
                        // The corner is the edge case of a position: 0 and 0 must be kept as real
                        // coordinates and not taken for a missing value.
                        QCOMPARE(data.pos(), QPoint(0, 0));
                        Player::Click(p.Control(dc::Button1));
                    })
                .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Ok)); })
                .On("Data Entry Window",
                    [&](rt::Window&, QWidget& data) {
                        // The data entry window was closed and opened again within the run, so
                        // this checks the first half of the promise; the second run below checks
                        // the other.
                        QCOMPARE(data.pos(), QPoint(0, 0));
                        Player::Click(p.Control(dc::Button1));
                    })
                .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
            RunProgram();
            QVERIFY2(p.Done(), p.Stuck().c_str());
        }
        Player p(*screen);
        p.On("Caption",
             [&](rt::Window&, QWidget& main) {
                 QVERIFY(main.isMaximized());
                 // A new run starts with no method chosen, so OK leads back to the main window,
                 // and the next step has to choose one first.
                 Player::Click(p.Control(mc::Ok));
             })
            .On("Caption",
                [&](rt::Window&, QWidget&) {
                    Player::Click(p.Control(mc::MethodRadio(1)));
                    Player::Click(p.Control(mc::Ok));
                })
            .On("Data Entry Window",
                [&](rt::Window&, QWidget& data) {
                    QCOMPARE(data.pos(), QPoint(0, 0));
                    Player::Click(p.Control(dc::Button1));
                })
            .On("Caption", [&](rt::Window&, QWidget&) { Player::Click(p.Control(mc::Cancel)); });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
    }

    void PlacementAndStateFromTheProgramReachTheWindow() {
        ProgramRun run;
        Player p(*screen);
        p.On("Caption", [&](rt::Window& w, QWidget& main) {
            // The program sets the position as text in definition units, and the checks below
            // expect the widget to follow at once, within the same step.
            rt::SetPropS(&w, rt::PropXPos, "40");
            rt::SetPropS(&w, rt::PropYPos, "30");
            QCOMPARE(rt::GetPropS(&w, rt::PropXPos), std::string("40"));
            // Definition units depend on the font, so the expected pixels are computed from the
            // application's font instead of being written as fixed numbers.
            rt::qt::DefinitionUnits units(QApplication::font());
            QCOMPARE(main.pos(), QPoint(units.X(40), units.Y(30)));
            main.move(main.pos() + QPoint(20, 0));
            // The other direction: a move of the widget shows in the property. The 20 are pixels,
            // and how many units they make depends on the font, so only an increase is required.
            QVERIFY(rt::TextToInteger(rt::GetPropS(&w, rt::PropXPos)) > 40);
            rt::SetPropS(&w, rt::PropMaximized, "1");
            QVERIFY(main.isMaximized());
            // Setting the state back is checked as well, so that the property works both ways and
            // not just as a switch to maximized.
            rt::SetPropS(&w, rt::PropMaximized, "0");
            QVERIFY(!main.isMaximized());
            Player::Click(p.Control(mc::Cancel));
        });
        RunProgram();
        QVERIFY2(p.Done(), p.Stuck().c_str());
    }

private:
    // Made in init and deleted in cleanup. The players that refer to it are locals of the test
    // functions, so they are gone by then.
    rt::qt::QtScreen* screen = nullptr;
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ProgramOnQt)
#include "qt_program_test.moc"
