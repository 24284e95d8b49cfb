// Fills the message dialog's list with the error history: the list asks the handler for its row
// count, column count and cells through ListQueryCallback.
#pragma once

#include <cstdint>
#include <string>

#include "framework/errors/error_records.h"
#include "framework/window/window_component.h"
#include "runtime/queue.h"
#include "runtime/window.h"

namespace fw {

class ErrorManager;

class HistoryListHandler : public WINDOWCOMPONENT {
public:
    ErrorManager* ERR = nullptr;
    HistoryQueue* HISTORY = nullptr;  // not owned: a private copy of the history
    int16_t LBCOLUMNS = 0;
    rt::Window* WIN = nullptr;

    virtual ~HistoryListHandler() = default;
    // Stores them, and shows the newest record above the list as the message being reported.
    void Setup(rt::Window* window, ErrorManager* errors, HistoryQueue* history);

    // The list of the prepared window outlives this handler: it stops asking it.
    void Teardown() override;
    void Refresh(uint8_t) override {}
    uint8_t NeedsRefresh() override { return 0; }
    void RegisterAlerts() override {}
    HandlerResult HandleEvent() override;
    void PullFromScreen() override {}
    void Redisplay() override;
    // On Event::EventOpenWindow: puts the list into query mode on this handler. Always ResultGoOn.
    virtual HandlerResult HandleListEvent();
    // Row -1: record count; -2: columns; -3: "1"; a row from 1: column 1 the text, 2 the category.
    virtual std::string AnswerListQuery(int32_t row, int16_t column);
};

// The list's query callback: the handler's AnswerListQuery.
std::string ListQueryCallback(void* handler, int32_t row, int16_t column);

}  // namespace fw
