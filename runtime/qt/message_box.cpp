/*
 * Builds a modal QMessageBox from the runtime's button set, runs it and translates the clicked
 * button back to its code. The answer comes from a map of Qt buttons to codes, so the roles only
 * guide how Qt arranges and treats the buttons. When no button was clicked, as after
 * CloseMessageBoxes or when a quit keeps the box from opening, the close answer is returned.
 */
#include "runtime/qt/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "runtime/messagebox.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/quit.h"

namespace rt::qt {
namespace {

QMessageBox::ButtonRole RoleOf(ButtonCode button) {
    switch (button) {
        case ButtonCode::ButtonOk: return QMessageBox::AcceptRole;
        case ButtonCode::ButtonYes: return QMessageBox::YesRole;
        case ButtonCode::ButtonNo: return QMessageBox::NoRole;
        case ButtonCode::ButtonCancel: return QMessageBox::RejectRole;
        case ButtonCode::ButtonHelp: return QMessageBox::HelpRole;
        default: return QMessageBox::ActionRole;  // abort, retry, ignore
    }
}

}  // namespace

void CloseMessageBoxes() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Ending the box without a click leaves clickedButton() null, so ShowMessageBox returns
        // its close answer.
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->done(0);
    }
}

ButtonCode ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, const std::string& icon,
                          ButtonSet buttons, ButtonCode defaultButton) {
    QMessageBox box(parent);
    box.setWindowTitle(Shown(caption));
    // Keeps Qt from reading tags in the message as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(Shown(ShownMessage(text)));
    QPixmap picture = StockPixmap(StockIconNumber(icon), 48);
    if (!picture.isNull()) box.setIconPixmap(picture);

    std::map<QAbstractButton*, ButtonCode> codes;
    const ButtonCode closeAnswer = CloseAnswer(buttons, defaultButton);
    QPushButton* escape = nullptr;
    // Each button code is a single bit, so doubling visits them in rising order up to Help.
    for (int bit = 1; bit <= static_cast<int>(ButtonCode::ButtonHelp); bit <<= 1) {
        const auto code = static_cast<ButtonCode>(bit);
        if (!buttons.Has(code)) continue;
        QPushButton* b = box.addButton(QString::fromStdString(ButtonLabel(bit)), RoleOf(code));
        b->setAccessibleName(WithoutAccelerator(b->text()));
        codes[b] = code;
        if (code == defaultButton) box.setDefaultButton(b);
        // If the close answer is not among the buttons, escape stays null and Qt's own choice of
        // escape button stands.
        if (code == closeAnswer) escape = b;
    }
    // Escape and the close box answer as any close does.
    if (escape) box.setEscapeButton(escape);
    if (!quit::Requested()) box.exec();  // a program being ended asks nobody
    auto it = codes.find(box.clickedButton());
    return it == codes.end() ? closeAnswer : it->second;
}

}  // namespace rt::qt
