# brw_test(name sources... LIBS libs...): one gtest executable, its tests known to ctest. An
# executable is named after its folder and its file (runtime_values_test, util_fuzzy_matcher_test),
# or after its folder alone when it gathers the folder's files (errors_test, settings_test).
include(GoogleTest)

# The tests' shared helpers, included by their path from the source root ("tests/...").
file(GLOB_RECURSE BRW_TEST_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.h)
add_library(brw_test_support INTERFACE)
brw_headers(brw_test_support INTERFACE ${BRW_TEST_HEADERS})

# brw_test(... PROPERTIES props...): the ctest properties of each of its tests, beside its timeout.
function(brw_test name)
  cmake_parse_arguments(T "" "" "LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} brw_test_support brw_warnings
    GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${T_PROPERTIES})
endfunction()

# The properties of a test on the throwaway PostgreSQL server (tests/postgres): it runs after the
# server started and before it stops, labelled postgres, and finds the server through the file
# that BRW_TEST_POSTGRES names.
set(BRW_POSTGRES_STATE ${CMAKE_BINARY_DIR}/tests/postgres/server)
set(BRW_POSTGRES_TEST FIXTURES_REQUIRED postgres LABELS postgres ENVIRONMENT BRW_TEST_POSTGRES=${BRW_POSTGRES_STATE})
