// Test doubles for the window controller: a window definition, a controller that records which
// handlers ran for which event, and components that record their calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/window/window_controller.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/window.h"

namespace probe {

using Log = std::vector<std::string>;

// Controls of the test window.
inline constexpr int NameEntry = 1;
inline constexpr int AgeEntry = 2;
inline constexpr int OkButton = 3;
inline constexpr int CancelButton = 4;
inline constexpr int CloseButton = 5;  // standard action 15
inline constexpr int List = 6;
inline constexpr int SaveButton = 7;
inline constexpr int Ditto = fw::DittoButton;

inline const rt::WindowDef& Definition() {
    static const rt::WindowDef def = [] {
        rt::WindowDef d;
        d.module = "Tests$Window";
        d.label = "PROBE";
        d.caption = "Probe";
        auto control = [&d](const char* name, rt::ControlKind kind, const char* text, int action = 0, int number = 0,
                            uint32_t attributes = 0) {
            rt::ControlDef c;
            c.name = name;
            c.kind = kind;
            c.text = text;
            c.standardAction = action;
            c.number = number;
            c.attributes = attributes;
            d.controls.push_back(c);
        };
        control("?NAME", rt::ControlKind::Entry, "s20");
        control("?AGE", rt::ControlKind::Entry, "n-14");
        control("?OK", rt::ControlKind::Button, "OK");
        control("?Cancel", rt::ControlKind::Button, "Cancel");
        control("?Close", rt::ControlKind::Button, "Close", rt::StdActionClose);
        control("?List", rt::ControlKind::List, "");
        control("?Save", rt::ControlKind::Button, "Save");
        control("?Ditto", rt::ControlKind::Button, "Ditto", 0, fw::DittoButton, rt::AttrNoFocus);  // a toolbar's
        rt::RegisterWindowDefinition(d);
        return d;
    }();
    return def;
}

// The window's variables, one record: the entries' values.
struct Fields {
    std::string name;
    int32_t age = 0;

    // Its layout for access to a field by position (its text is an object, not plain bytes).
    static const std::vector<rt::FieldDesc>& Layout() {
        static const std::vector<rt::FieldDesc> layout = [] {
            Fields shape;
            auto offset = [&shape](const void* member) {
                return static_cast<std::size_t>(static_cast<const char*>(member) -
                                                reinterpret_cast<const char*>(&shape));
            };
            return std::vector<rt::FieldDesc>{{rt::Binding::Type::Text, offset(&shape.name)},
                                              {rt::Binding::Type::Long, offset(&shape.age)}};
        }();
        return layout;
    }
    rt::RecordRef Ref() { return {this, &Layout(), sizeof(Fields)}; }
};

// Records every call, tagged with the event it ran for; `answer` may replace a handler's result.
class Controller : public fw::WindowController {
public:
    Log& log;
    std::function<fw::HandlerResult(const std::string& handler, fw::HandlerResult base)> answer;
    std::function<void(Controller&)> afterOpen;  // runs at the end of Setup, the window open
    bool failBeforeBase = false;
    bool routeCompletion = true;  // false: completion is only noted, no record action runs
    Fields fields;
    rt::Window* window = nullptr;

    explicit Controller(Log& l) : log(l) {}
    ~Controller() override { rt::freewindow(window); }

    fw::HandlerResult Setup() override {
        if (failBeforeBase) return fw::HandlerResult::ResultEndLoop;
        if (const fw::HandlerResult result = WindowController::Setup(); result != fw::HandlerResult::ResultGoOn)
            return result;
        Definition();
        window = rt::pwopen("Tests$Window", "PROBE", {rt::Binding(fields.name), rt::Binding(fields.age)});
        OpenWindow(window, nullptr);
        if (afterOpen) afterOpen(*this);
        RegisterAlerts();
        return fw::HandlerResult::ResultGoOn;
    }

    fw::HandlerResult Teardown() override {
        return Record("Teardown", [&] { return WindowController::Teardown(); });
    }
    void AfterOpen() override {
        Note("AfterOpen");
        WindowController::AfterOpen();
    }
    void Refresh(uint8_t force) override {
        Note("Refresh(" + std::to_string(force) + ")");
        WindowController::Refresh(force);
    }
    void RecallField(int32_t control) override {
        Note("RecallField(" + std::to_string(control) + ")");
        WindowController::RecallField(control);
    }
    fw::HandlerResult OnAccepted() override {
        return Record("OnAccepted", [&] { return WindowController::OnAccepted(); });
    }
    fw::HandlerResult OnCompleted() override {
        return Record("OnCompleted", [&] {
            return routeCompletion ? WindowController::OnCompleted() : fw::HandlerResult::ResultGoOn;
        });
    }
    fw::HandlerResult OnCloseRequest() override {
        return Record("OnCloseRequest", [&] { return WindowController::OnCloseRequest(); });
    }
    fw::HandlerResult OnFieldEvent() override {
        return Record("OnFieldEvent", [&] { return WindowController::OnFieldEvent(); });
    }
    fw::HandlerResult OnNewSelection() override {
        return Record("OnNewSelection", [&] { return WindowController::OnNewSelection(); });
    }
    fw::HandlerResult OnNotify(int32_t code, int32_t thread, int32_t parameter) override {
        return Record("OnNotify(" + std::to_string(code) + "," + std::to_string(thread) + "," +
                          std::to_string(parameter) + ")",
                      [&] { return WindowController::OnNotify(code, thread, parameter); });
    }
    fw::HandlerResult OnRejected() override {
        return Record("OnRejected", [&] { return WindowController::OnRejected(); });
    }
    fw::HandlerResult OnSelected() override {
        return Record("OnSelected", [&] { return WindowController::OnSelected(); });
    }
    fw::HandlerResult OnWindowEvent() override {
        return Record("OnWindowEvent", [&] { return WindowController::OnWindowEvent(); });
    }

    // "handler@event" entries of the log for one event number.
    static std::string At(const std::string& handler, rt::Event event) {
        return handler + "@" + std::to_string(rt::EventNumber(event));
    }

private:
    void Note(const std::string& what) { log.push_back(At(what, rt::EVENT())); }
    // Notes the handler, runs the base behaviour, and lets `answer` replace its result.
    template <class Base>
    fw::HandlerResult Record(const std::string& handler, Base base) {
        Note(handler);
        const fw::HandlerResult result = base();
        return answer ? answer(handler, result) : result;
    }
};

// A component that records its calls; it answers HandleEvent and NeedsRefresh as told.
class Component final : public fw::WINDOWCOMPONENT {
public:
    std::string id;
    Log& log;
    fw::HandlerResult handleResult = fw::HandlerResult::ResultGoOn;
    uint8_t needsRefresh = 0;
    fw::WindowController* owner = nullptr;             // when set, Teardown notes how many entries CL still has
    std::function<void(const std::string& call)> act;  // runs inside Teardown, Refresh and HandleEvent

    Component(std::string i, Log& l) : id(std::move(i)), log(l) {}

    void Teardown() override {
        log.push_back(id + ".Teardown" +
                      (owner != nullptr && owner->CL != nullptr ? "(CL " + std::to_string(owner->CL->Records()) + ")"
                                                                : std::string()));
        if (act) act("Teardown");
    }
    void Refresh(uint8_t force) override {
        log.push_back(id + ".Refresh(" + std::to_string(force) + ")");
        if (act) act("Refresh");
    }
    uint8_t NeedsRefresh() override {
        log.push_back(probe::Controller::At(id + ".NeedsRefresh", rt::EVENT()));
        return needsRefresh;
    }
    void RegisterAlerts() override { log.push_back(id + ".RegisterAlerts"); }
    fw::HandlerResult HandleEvent() override {
        log.push_back(probe::Controller::At(id + ".HandleEvent", rt::EVENT()));
        if (act) act("HandleEvent");
        return handleResult;
    }
    void PullFromScreen() override { log.push_back(id + ".PullFromScreen"); }
    void Redisplay() override { log.push_back(id + ".Redisplay"); }
};

// The entries of `log` that begin with `prefix`, in order.
inline Log Only(const Log& log, const std::string& prefix) {
    Log out;
    for (const std::string& entry : log) {
        if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
    }
    return out;
}

// The entries of `log` noted for one event, in order.
inline Log ForEvent(const Log& log, rt::Event event) {
    const std::string tag = "@" + std::to_string(rt::EventNumber(event));
    Log out;
    for (const std::string& entry : log) {
        if (entry.size() > tag.size() && entry.compare(entry.size() - tag.size(), tag.size(), tag) == 0) {
            out.push_back(entry);
        }
    }
    return out;
}

inline int Count(const Log& log, const std::string& entry) {
    int n = 0;
    for (const std::string& e : log) n += e == entry;
    return n;
}

}  // namespace probe
