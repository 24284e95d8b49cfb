// Presenting a message: the one way every showing level handler reaches the user.
#include "framework/errors/error_manager.h"
#include "runtime/messagebox.h"

namespace fw {

int32_t ErrorManager::Report(std::string_view text, std::string_view caption, std::string_view icon,
                             int32_t buttons, int32_t defaultButton, int32_t style) {
    int32_t result = defaultButton;
    if (!Silent()) result = ShowMessageBox(text, caption, icon, CurrentLevel(), buttons, defaultButton, style);
    return result;
}

int32_t ErrorManager::ShowMessageBox(std::string_view text, std::string_view caption, std::string_view icon,
                                     int32_t /*level*/, int32_t buttons, int32_t defaultButton, int32_t style) {
    return rt::MessageBox(std::string(text), std::string(caption), std::string(icon), buttons, defaultButton, style);
}

}  // namespace fw
