#include "framework/errors/message_dialog.h"

#include "framework/errors/message_dialog_window.h"
#include "runtime/decimal.h"
#include "runtime/messagebox.h"

namespace fw {
namespace {

// The dialog's label for each of the eight button codes, by bit number.
constexpr std::array<const char*, DialogButtons> Labels = {"O&k",    "&Yes",    "&No",     "&Abort",
                                                           "&Retry", "&Ignore", "&Cancel", "&Help"};

}  // namespace

void MessageDialog::PrepareDialog(rt::Window* window, ErrorManager* errors, std::string_view caption, int32_t icon,
                                  rt::ButtonSet buttons, rt::ButtonCode defaultButton, int32_t style) {
    WIN = window;
    ERR = errors;
    CAPTION.assign(caption);
    ICON = icon;
    BUTTONTYPES = buttons;
    MSGRVAL = defaultButton;
    STYLE = style;
}

HandlerResult MessageDialog::Setup() {
    if (const HandlerResult result = WindowController::Setup(); result != HandlerResult::ResultGoOn) return result;
    if (HISTORYHANDLER) AddComponent(*HISTORYHANDLER);
    // The window is prepared once and reused: each dialog starts with no focus, from its
    // definition's caption and a row of hidden, unmarked buttons.
    if (WIN) WIN->focus = 0;
    rt::OPENwindow(WIN);
    OPENED = 1;
    rt::SetPropS(WIN, rt::PropText, CAPTION.empty() ? WIN->def->caption : CAPTION);
    for (int k = 1; k <= DialogButtons; ++k) rt::SetPropS(WIN, rt::PropDefault, "0", DialogButtonBase + k);
    rt::HIDE(DialogButtonBase + 1, DialogButtonBase + DialogButtons);
    // The highest code takes the rightmost button, each lower one the next to the left.
    MSGBUTTONS = 0;
    for (int n = DialogButtons - 1; n >= 0; --n) {
        const auto b = static_cast<rt::ButtonCode>(1 << n);
        if (!BUTTONTYPES.Has(b)) continue;
        ++MSGBUTTONS;
        MSGBUTTONID[MSGBUTTONS - 1] = b;
        const int control = DialogButtonBase + MSGBUTTONS;
        rt::SetPropS(WIN, rt::PropText, Labels[n], control);
        if (b == MSGRVAL) {
            rt::SetPropS(WIN, rt::PropDefault, "1", control);
            rt::SELECT(control);
        }
        rt::UNHIDE(control);
    }
    // Until a button is pressed the dialog answers as a close without one does: the safe button
    // of those shown, so that Escape or a quit never confirms the question.
    MSGRVAL = rt::CloseAnswer(rt::ButtonSet::FromBits(BUTTONTYPES.Bits() & 0xFF), MSGRVAL);
    SetupExtraControls();
    return HandlerResult::ResultGoOn;
}

void MessageDialog::SetupExtraControls() {
    const std::string picture = ICON == 0 ? rt::StockIcon4 : rt::NumberToText(ICON);
    rt::SetPropS(WIN, rt::PropText, picture, DialogImage);
}

HandlerResult MessageDialog::OnAccepted() {
    if (const HandlerResult result = WindowController::OnAccepted(); result != HandlerResult::ResultGoOn) return result;
    const rt::ButtonCode button = ButtonCodeFor(rt::ACCEPTED());
    if (button == rt::ButtonCode{}) return HandlerResult::ResultGoOn;
    MSGRVAL = button;
    return HandlerResult::ResultEndLoop;
}

rt::ButtonCode MessageDialog::ButtonCodeFor(int32_t control) {
    // Stops at MSGBUTTONS because Setup writes only that many entries of MSGBUTTONID.
    for (int32_t k = 1; k <= MSGBUTTONS; ++k) {
        if (control == DialogButtonBase + k) return MSGBUTTONID[k - 1];
    }
    return rt::ButtonCode{};
}

HandlerResult MessageDialog::Teardown() {
    if (const HandlerResult result = WindowController::Teardown(); result != HandlerResult::ResultGoOn) return result;
    CAPTION.clear();
    CAPTION.shrink_to_fit();
    rt::CLOSEwindow(WIN);
    OPENED = 0;
    return HandlerResult::ResultGoOn;
}

}  // namespace fw
