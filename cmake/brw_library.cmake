# Per-target build settings: the project's warnings, and include roots that follow the layers.
#
# Every include names a header by its path from the source root ("runtime/window.h"), but no
# target sees the source root. Each library has an include root of its own in the build folder,
# holding links to its own headers under those paths, and hands it on to what links it. So a
# target sees exactly the headers of itself and of the libraries it links: a runtime library that
# includes "framework/..." or "app/..." fails to build, and so does any include of a library above.

# The project's warnings, for every target; BRW_WERROR=ON (CI) makes them errors.
option(BRW_WERROR "Treat compiler warnings as errors" OFF)
add_library(brw_warnings INTERFACE)
target_compile_options(brw_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers
  -Wsuggest-override -Wnon-virtual-dtor -Wmissing-declarations -Wshadow
  $<$<BOOL:${BRW_WERROR}>:-Werror>)

# brw_headers(target INTERFACE|PUBLIC headers...): links the headers into the target's include
# root under their paths from the source root and hands the root to the target's users.
function(brw_headers target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header ${ARGN})
    get_filename_component(header ${header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(folder ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# brw_library(name sources... [HEADERS headers...]): a static library of the calling folder with
# the project's warnings; it exposes the given headers, by default every *.h of the folder.
function(brw_library name)
  cmake_parse_arguments(L "" "" "HEADERS" ${ARGN})
  if(NOT L_HEADERS)
    file(GLOB L_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
  # The options themselves, not a link to brw_warnings: an installed library's users would need
  # the project's warnings target otherwise.
  target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:brw_warnings,INTERFACE_COMPILE_OPTIONS>)
  brw_headers(${name} PUBLIC ${L_HEADERS})
endfunction()

# brw_module_exports(target entry): a loaded module exports only its entry, so that its own calls
# bind inside it at link time and its symbol table stays small.
function(brw_module_exports target entry)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  file(WRITE ${script} "{\n  global: ${entry};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE LINKER:--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# brw_link_time_optimised(targets...): the targets link with link-time optimisation where BRW_LTO
# has it on: the installed program and modules, and the bare programs their start is set against,
# which are built as they are.
function(brw_link_time_optimised)
  set_target_properties(${ARGN} PROPERTIES BRW_LINK_TIME_OPTIMISED ON)
endfunction()
