/*
 * Checks that windows and record tables fit their data, and stops the process through rt::HALT
 * when they do not. RegisterProgramWindows tests each window against bindings that carry only
 * field types, then registers it. Both PrepareWindow overloads look the definition up among those
 * registered, so registration has to come first, and they check the real bindings before
 * rt::pwopen receives them.
 */
#include "framework/program/prepare_window.h"

#include <utility>

namespace fw {

namespace {

std::string Named(const std::string& module, const std::string& label) { return "window " + label + " of " + module; }
std::string Named(const rt::WindowDef& definition) { return Named(definition.module, definition.label); }

// Bindings of the layout's types, bound to nothing: what the window's controls will be given.
std::vector<rt::Binding> Kinds(const std::vector<rt::FieldDesc>* fields) {
    std::vector<rt::Binding> kinds;
    if (fields) {
        for (const rt::FieldDesc& field : *fields) kinds.emplace_back().type = field.type;
    }
    return kinds;
}

void CheckBindings(const rt::WindowDef& definition, const std::vector<rt::Binding>& bindings) {
    if (const std::string why = rt::BindingMismatch(definition, bindings); !why.empty()) {
        rt::HALT(rt::ProgramMistakeExit, Named(definition) + ": " + why);
    }
}

}  // namespace

void RegisterProgramWindows(const ProgramDefinition& program) {
    for (std::size_t n = 0; n < program.windows.size(); ++n) {
        const ProgramWindow& window = program.windows[n];
        // A second definition by the same name would take the first one's place.
        for (std::size_t m = 0; m < n; ++m) {
            // Only earlier windows are compared, so each pair is met once: the window at n = 2 is
            // held against 0 and 1.
            const rt::WindowDef& earlier = *program.windows[m].definition;
            if (earlier.module == window.definition->module && earlier.label == window.definition->label) {
                rt::HALT(rt::ProgramMistakeExit, Named(earlier) + " is named by two of the program's windows");
            }
        }
        // A null field list gives no bindings, and the definition is still checked against that
        // empty list.
        CheckBindings(*window.definition, Kinds(window.fields));
        rt::RegisterWindowDefinition(*window.definition);
    }
    for (const ProgramTable& table : program.tables) {
        if (const std::string why = ColumnMismatch(*table.table, *table.fields); !why.empty()) {
            rt::HALT(rt::ProgramMistakeExit, why);
        }
    }
}

rt::Window* PrepareWindow(const std::string& module, const std::string& label, std::vector<rt::Binding> bindings) {
    const rt::WindowDef* definition = rt::FindWindowDefinition(module, label);
    if (!definition) rt::HALT(rt::ProgramMistakeExit, Named(module, label) + " is not registered");
    // The check has to precede the call below, which moves the bindings away.
    CheckBindings(*definition, bindings);
    return rt::pwopen(module, label, std::move(bindings));
}

rt::Window* PrepareWindow(const rt::WindowDef& definition, const rt::RecordRef& record) {
    // Compares addresses, not names: a copy of a registered definition with the same module and
    // label is refused too.
    if (rt::FindWindowDefinition(definition.module, definition.label) != &definition) {
        rt::HALT(rt::ProgramMistakeExit, Named(definition) + " is not among the program's windows");
    }
    std::vector<rt::Binding> bindings;
    if (record.layout) {
        // rt::WHAT is given field numbers from 1, so a record of three fields binds 1, 2 and 3 in
        // layout order.
        for (std::size_t n = 1; n <= record.layout->size(); ++n)
            bindings.push_back(rt::WHAT(record, static_cast<int>(n)));
    }
    CheckBindings(definition, bindings);
    return rt::pwopen(definition.module, definition.label, std::move(bindings));
}

}  // namespace fw
