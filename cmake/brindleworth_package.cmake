# The framework as an installed package: the runtime and framework libraries, the screens, their
# headers under include/brindleworth (by the same paths from the source root that the code
# includes), and a CMake package, so that a program outside this tree builds with
#   find_package(Brindleworth CONFIG REQUIRED)
#   target_link_libraries(myprogram PRIVATE Brindleworth::records Brindleworth::headless)
include(CMakePackageConfigHelpers)

# The headless screen and the screens as static libraries are built with BUILD_TESTING alone; a
# build without them installs the rest, and programs show their windows through the screens'
# modules.
set(BRW_PACKAGE_TARGETS)
foreach(target brw_runtime brw_headless brw_terminal brw_qt brw_util brw_window brw_errors brw_settings brw_records brw_postgres
               brw_program)
  if(TARGET ${target})
    list(APPEND BRW_PACKAGE_TARGETS ${target})
  endif()
endforeach()
set(BRW_PACKAGE_NEEDS_QT OFF)
if(TARGET brw_qt)
  set(BRW_PACKAGE_NEEDS_QT ON)
endif()
set(BRW_PACKAGE_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/brindleworth)
set(BRW_PACKAGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brindleworth)

# The same names in the tree as in the package (brindleworth_program() uses them in both), the
# screens' modules among them.
foreach(target ${BRW_PACKAGE_TARGETS} brw_qt_screen brw_terminal_screen brw_postgres_engine)
  string(REGEX REPLACE "^brw_" "" name ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  add_library(Brindleworth::${name} ALIAS ${target})
endforeach()
foreach(target ${BRW_PACKAGE_TARGETS})
  # The include root in the build folder holds links to the sources: installed, the headers
  # themselves are copied under the same paths.
  get_target_property(roots ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT roots)
    continue()
  endif()
  set(interface "")
  foreach(root ${roots})
    list(APPEND interface "$<BUILD_INTERFACE:${root}>")
    file(GLOB_RECURSE links LIST_DIRECTORIES false RELATIVE ${root} ${root}/*.h)
    foreach(link ${links})
      if(NOT IS_SYMLINK ${root}/${link})
        continue()  # a header of a library it links, already installed with that one
      endif()
      file(REAL_PATH ${root}/${link} header)
      get_filename_component(folder ${link} DIRECTORY)
      install(FILES ${header} DESTINATION ${BRW_PACKAGE_INCLUDE_DIR}/${folder} COMPONENT Development)
    endforeach()
  endforeach()
  list(APPEND interface "$<INSTALL_INTERFACE:${BRW_PACKAGE_INCLUDE_DIR}>")
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${interface}")
endforeach()

install(TARGETS ${BRW_PACKAGE_TARGETS} EXPORT BrindleworthTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/brindleworth COMPONENT Development)
# Installed, a library holds its machine code alone: the optimiser's form of its objects (BRW_LTO)
# is read only by the compiler version that wrote it, and another one would stop at it.
if(BRW_LTO_ON)
  foreach(target ${BRW_PACKAGE_TARGETS})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.gnu.lto_* --remove-section=.gnu.debuglto_*
        -N __gnu_lto_v1 -N __gnu_lto_slim
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/brindleworth/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)" COMPONENT Development)
    endif()
  endforeach()
endif()
install(EXPORT BrindleworthTargets NAMESPACE Brindleworth:: DESTINATION ${BRW_PACKAGE_CMAKE_DIR}
  COMPONENT Development)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/BrindleworthConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/BrindleworthConfig.cmake INSTALL_DESTINATION ${BRW_PACKAGE_CMAKE_DIR}
  PATH_VARS BRW_MODULE_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/BrindleworthConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/BrindleworthConfig.cmake ${CMAKE_BINARY_DIR}/cmake/BrindleworthConfigVersion.cmake
  ${CMAKE_SOURCE_DIR}/cmake/brindleworth_program.cmake ${CMAKE_SOURCE_DIR}/cmake/module_imports.cmake
  DESTINATION ${BRW_PACKAGE_CMAKE_DIR} COMPONENT Development)

# The guide's example (docs/writing-a-program.md), to build from the installed package.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/customers DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brindleworth/examples
  COMPONENT Development)

# Libraries built for a sanitizer need its runtime in every program that links them.
if(SANITIZE STREQUAL "address")
  set_property(TARGET brw_runtime APPEND PROPERTY INTERFACE_LINK_OPTIONS "$<INSTALL_INTERFACE:-fsanitize=address,undefined>")
elseif(SANITIZE STREQUAL "thread")
  set_property(TARGET brw_runtime APPEND PROPERTY INTERFACE_LINK_OPTIONS "$<INSTALL_INTERFACE:-fsanitize=thread>")
endif()
