#include "framework/errors/history_list_handler.h"

#include "framework/errors/message_dialog_window.h"
#include "framework/window/window_codes.h"
#include "runtime/decimal.h"
#include "runtime/messagebox.h"

namespace fw {

void HistoryListHandler::Setup(rt::Window* window, ErrorManager* errors, HistoryQueue* history) {
    WIN = window;
    ERR = errors;
    HISTORY = history;
    // The newest record is the message being reported: it stands above the list, whole, so that
    // it reads in full however long it is and however many records come before it.
    std::string newest;
    if (HISTORY && HISTORY->Records() > 0) {
        HISTORY->Get(HISTORY->Records());
        newest = rt::ShownMessage(HISTORY->buffer.TXT.str());
    }
    if (WIN) rt::SetPropS(WIN, rt::PropText, newest, DialogMessage);
}

void HistoryListHandler::Teardown() {
    if (!WIN) return;
    // The callback goes before the object, so it is never left registered with a null handler;
    // registration runs in the opposite order.
    rt::SetPropV(WIN, rt::PropListQuery, nullptr, DialogList);
    rt::SetPropV(WIN, rt::PropListObject, nullptr, DialogList);
}

HandlerResult HistoryListHandler::HandleEvent() { return HandleListEvent(); }

void HistoryListHandler::Redisplay() { rt::DISPLAY(DialogList); }

HandlerResult HistoryListHandler::HandleListEvent() {
    if (rt::EVENT() != rt::Event::EventOpenWindow) return HandlerResult::ResultGoOn;
    const std::size_t rows = HISTORY ? HISTORY->Records() : 0;
    rt::SetPropS(WIN, rt::PropListRows, std::to_string(rows), DialogList);
    LBCOLUMNS = static_cast<int16_t>(rt::TextToInteger(rt::GetPropS(WIN, rt::PropListColumns, DialogList)));
    rt::SetPropV(WIN, rt::PropListObject, this, DialogList);
    rt::SetPropV(WIN, rt::PropListQuery, reinterpret_cast<void*>(&ListQueryCallback), DialogList);
    // The newest record, the message being reported, is the current row, and so in view however
    // many come before it.
    rt::SetPropS(WIN, rt::PropListSelected, std::to_string(rows), DialogList);
    return HandlerResult::ResultGoOn;
}

std::string HistoryListHandler::AnswerListQuery(int32_t row, int16_t column) {
    const std::size_t rows = HISTORY ? HISTORY->Records() : 0;
    switch (row) {
        case -1: return std::to_string(rows);
        case -2: return std::to_string(LBCOLUMNS);
        case -3: return "1";
    }
    if (row < 1 || static_cast<std::size_t>(row) > rows) return "";
    HISTORY->Get(static_cast<std::size_t>(row));
    if (column == 1) return rt::ShownMessage(HISTORY->buffer.TXT.str(), ' ');  // a row is one line
    if (column == 2) return HISTORY->buffer.CATEGORY;
    return "";
}

std::string ListQueryCallback(void* handler, int32_t row, int16_t column) {
    return static_cast<HistoryListHandler*>(handler)->AnswerListQuery(row, column);
}

}  // namespace fw
