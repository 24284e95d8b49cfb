// The customer list on the headless screen, a scripted user inserting, changing and deleting a
// customer; prints what the list showed after each step and exits 0 when each was as expected.
#include <cstdio>
#include <string>

#include "customers.h"
#include "runtime/headless/headless_screen.h"

namespace {

using Screen = rt::HeadlessScreen;

int failures = 0;

// The list shows `expected` ("" for no rows) as its rows' cells joined by '|'.
Screen::Action Shows(const std::string& expected) {
    return Screen::Look([expected](rt::Window& window) {
        std::string shown;
        for (const auto& row : Screen::ListRows(window, List))
            shown += (shown.empty() ? "" : ";") + row[0] + "|" + row[1];
        std::printf("list: %s\n", shown.c_str());
        if (shown != expected) ++failures;
    });
}

}  // namespace

int main() {
    Screen screen;
    screen.Play({Screen::Press(Insert), Screen::Type(Name, "Ann Baker"), Screen::Type(Town, "Leeds"), Screen::Enter(),
                 Shows("Ann Baker|Leeds"), Screen::ClickRow(List, 1), Screen::Press(Change), Screen::Type(Town, "York"),
                 Screen::Enter(), Shows("Ann Baker|York"), Screen::Press(Delete), Screen::Enter(), Shows(""),
                 Screen::CloseBox()});
    screen.Answer(rt::ButtonCode::ButtonYes);  // "Confirm Delete"
    const int code = fw::RunProgram(CustomersProgram());
    return code == 0 && failures == 0 && screen.ActionsLeft() == 0 ? 0 : 1;
}
