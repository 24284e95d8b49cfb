#include "framework/program/prepare_window.h"

#include <utility>

namespace fw {

rt::Window* PrepareWindow(const std::string& module, const std::string& label, std::vector<rt::Binding> bindings) {
    const std::string window = "window " + label + " of " + module;
    const rt::WindowDef* definition = rt::FindWindowDefinition(module, label);
    if (!definition) rt::HALT(rt::ProgramMistakeExit, window + " is not registered (rt::RegisterWindowDefinition)");
    if (const std::string why = rt::BindingMismatch(*definition, bindings); !why.empty()) {
        rt::HALT(rt::ProgramMistakeExit, window + ": " + why);
    }
    return rt::pwopen(module, label, std::move(bindings));
}

}  // namespace fw
