// Presenting a message: the one way every showing level handler reaches the user. It logs the
// message, records it in the history and displays it, each as the settings say.
#include "framework/errors/error_manager.h"
#include "framework/util/locks.h"
#include "runtime/clock.h"
#include "runtime/decimal.h"
#include "runtime/errorstate.h"
#include "runtime/messagebox.h"
#include "runtime/stack.h"

namespace fw {
namespace {

void ReportLogFailure(const char* what) { rt::STACKpop(std::string(what) + rt::StackErrstr()); }

}  // namespace

rt::ButtonCode ErrorManager::Report(std::string_view text, std::string_view caption, std::string_view icon,
                                    rt::ButtonSet buttons, rt::ButtonCode defaultButton, int32_t style) {
    rt::ButtonCode result = defaultButton;
    if (LogErrors()) LogReport(text);
    if (HistoryThreshold() != 0) RecordReport(text);
    if (!Silent()) {
        if (HistoryThreshold() != 0) {
            if (CurrentLevel() == HistoryViewLevel()) {
                result = ShowWithHistory(caption, text, static_cast<int32_t>(rt::TextToInteger(std::string(icon))),
                                         buttons, defaultButton);
                if (HistoryResetOnView()) ClearHistory();
            }
        } else {
            result = ShowMessageBox(text, caption, icon, CurrentLevel(), buttons, defaultButton, style);
        }
    }
    return result;
}

// One line "date@time --> text"; a log that fails is reported on and never stops the report.
void ErrorManager::LogReport(std::string_view text) {
    LockScope lock(CRITSECT);
    if (!ERRORLOG) return;
    if (ERRORLOG->OpenLog(false) != 0) ReportLogFailure("Unable to Open error log; ");
    const std::string line = rt::FormatDate(rt::TODAY(), "D17") + "@" + rt::FormatTime(rt::CLOCK(), "T8") + " --> " +
                             std::string(text);
    if (ERRORLOG->AppendLine(line) != 0) ReportLogFailure("Unable to update error log; ");
    if (ERRORLOG->CloseLog(false) != 0) ReportLogFailure("Unable to close error log; ");
}

// Drops the oldest records down to the threshold, then appends this one.
void ErrorManager::RecordReport(std::string_view text) {
    LockScope lock(CRITSECT);
    if (!HISTORY) return;
    const int32_t threshold = HistoryThreshold();
    while (threshold > 0 && HISTORY->Records() >= static_cast<std::size_t>(threshold)) {
        HISTORY->Get(1);
        HISTORY->Delete();
    }
    HISTORY->buffer.TXT = text;
    HISTORY->buffer.ID = static_cast<int16_t>(CurrentErrorId());
    HISTORY->buffer.CATEGORY = CategoryOf(static_cast<uint16_t>(CurrentErrorId()));
    AppendHistory();
}

rt::ButtonCode ErrorManager::ShowMessageBox(std::string_view text, std::string_view caption, std::string_view icon,
                                            Severity /*level*/, rt::ButtonSet buttons, rt::ButtonCode defaultButton,
                                            int32_t style) {
    return rt::MessageBox(std::string(text), std::string(caption), std::string(icon), buttons, defaultButton, style);
}

}  // namespace fw
