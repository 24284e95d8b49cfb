# brindleworth_program(target): an executable on real windows, the same in this tree and for a
# program built against the installed package (Brindleworth::* are the tree's own targets here,
# the package's imported ones there). Each screen comes in as a module that calls the program's
# own runtime: the executable holds the whole runtime and exports, of it, just what the modules
# import (a dynamic list made from the modules themselves), which keeps its symbol table small.
# The program finds the modules in the module folder relative to its own bin folder (the package
# it is installed with, or the build tree, laid out alike), else in the module folder of the
# package it was built against (Brindleworth_MODULE_DIR, set by the package's config).
set(BRINDLEWORTH_MODULE_IMPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/module_imports.cmake)
function(brindleworth_program target)
  set(modules $<TARGET_FILE:Brindleworth::qt_screen> $<TARGET_FILE:Brindleworth::terminal_screen>
              $<TARGET_FILE:Brindleworth::postgres_engine>)
  set(imports ${CMAKE_CURRENT_BINARY_DIR}/${target}_module_imports.list)
  add_custom_command(OUTPUT ${imports}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=${imports} "-DMODULES=${modules}"
            -P ${BRINDLEWORTH_MODULE_IMPORTS_SCRIPT}
    DEPENDS ${modules} ${BRINDLEWORTH_MODULE_IMPORTS_SCRIPT}
    COMMENT "The symbols the screen modules import from ${target}" VERBATIM)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_module_folder.cpp)
  file(WRITE ${folder}.in "#include \"framework/program/module_loader.h\"\n\n"
    "const char* const fw::PackageModuleFolder = \"${Brindleworth_MODULE_DIR}\";\n")
  configure_file(${folder}.in ${folder} COPYONLY)
  target_sources(${target} PRIVATE ${imports} ${folder})
  target_link_libraries(${target} PRIVATE Brindleworth::program)
  # A library the program's own code never calls (SQLite, for a program with no database) is not
  # named as needed, so that its start does not map it.
  target_link_options(${target} PRIVATE LINKER:--as-needed LINKER:--whole-archive $<TARGET_FILE:Brindleworth::runtime>
    LINKER:--no-whole-archive LINKER:--dynamic-list=${imports})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${imports})
endfunction()
