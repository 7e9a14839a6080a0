# Every test runs under Wine in a prefix that the test run creates for itself: the fixture "wine"
# makes a fresh prefix, display and persistent wineserver before the first test and stops them after.
set(KORVEL_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
add_test(NAME wine_up COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh up ${KORVEL_WINE_STATE})
add_test(NAME wine_down COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh down ${KORVEL_WINE_STATE})
set_tests_properties(wine_up PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_down PROPERTIES FIXTURES_CLEANUP wine)

# Windows path of a host path under Wine's Z: drive.
function(korvel_wine_path out host_path)
  string(REPLACE "/" "\\\\" p "${host_path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

include(GoogleTest)
# korvel_add_test(<name> SOURCES files... [LIBS libs...] [TIMEOUT s] [FIXTURES fixtures...]
#                 [LOCK resources... [LOCK_TESTS regex]])
# A GoogleTest binary linked with the harness; each TEST is one ctest entry run under Wine. FIXTURES: what
# its tests need besides the prefix. LOCK: its tests (only those whose names match LOCK_TESTS, when given)
# take turns with every other test holding one of these resources, such as the product's machine-wide keys.
function(korvel_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT;LOCK_TESTS" "SOURCES;LIBS;FIXTURES;LOCK" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  korvel_console_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE korvel_testing ${T_LIBS})
  target_precompile_headers(${name} REUSE_FROM korvel_testing)
  gtest_add_tests(TARGET ${name} SOURCES ${T_SOURCES} TEST_LIST added)
  set_tests_properties(${added} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "KORVEL_WINE_STATE=${KORVEL_WINE_STATE}")
  if(T_FIXTURES)
    set_property(TEST ${added} APPEND PROPERTY FIXTURES_REQUIRED ${T_FIXTURES})
  endif()
  set(locked ${added})
  if(T_LOCK_TESTS)
    list(FILTER locked INCLUDE REGEX "${T_LOCK_TESTS}")
  endif()
  if(T_LOCK AND locked)
    set_property(TEST ${locked} APPEND PROPERTY RESOURCE_LOCK ${T_LOCK})
  endif()
endfunction()

# Tests that must be alone on their display (real X input, the whole wizard) run in lanes
# (scripts/lane.sh): Wine worlds of their own, each with a prefix, a display and the reference services
# in a network namespace, so that one test per lane runs beside the others. Where this machine cannot
# make a network namespace they run in the main prefix, one at a time with nothing else.
set(KORVEL_LANES 2 CACHE STRING "number of lanes for the tests that must be alone on a display (0: none)")
set(korvel_lanes ${KORVEL_LANES})
if(korvel_lanes GREATER 0)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/lane.sh check RESULT_VARIABLE lane_check
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT lane_check EQUAL 0)
    message(STATUS "no network namespaces here: the tests that need a display of their own run one at a time")
    set(korvel_lanes 0)
  endif()
endif()
if(korvel_lanes GREATER 0)
  foreach(lane RANGE 1 ${korvel_lanes})
    add_test(NAME lane${lane}_up COMMAND ${CMAKE_SOURCE_DIR}/scripts/lane.sh up ${CMAKE_BINARY_DIR}/lane${lane}
             ${KORVEL_SERVICE_PORT})
    add_test(NAME lane${lane}_down COMMAND ${CMAKE_SOURCE_DIR}/scripts/lane.sh down ${CMAKE_BINARY_DIR}/lane${lane})
    set_tests_properties(lane${lane}_up PROPERTIES FIXTURES_SETUP lane${lane} TIMEOUT 120)
    set_tests_properties(lane${lane}_down PROPERTIES FIXTURES_CLEANUP lane${lane})
  endforeach()
endif()

# korvel_alone_lane(<var> <n>): the lane a test of lane n runs in (lanes are used in turn when there are
# fewer than n); empty where there are no lanes.
function(korvel_alone_lane out n)
  if(korvel_lanes GREATER 0)
    math(EXPR lane "(${n} - 1) % ${korvel_lanes} + 1")
    set(${out} ${lane} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# korvel_alone_state(<var> <n>): the prefix state directory a test of lane n uses.
function(korvel_alone_state out n)
  korvel_alone_lane(lane ${n})
  if(lane)
    set(${out} ${CMAKE_BINARY_DIR}/lane${lane} PARENT_SCOPE)
  else()
    set(${out} ${KORVEL_WINE_STATE} PARENT_SCOPE)
  endif()
endfunction()

# korvel_alone_tests(LANE n [SERVICES] TESTS tests...): these tests run alone on lane n's display.
# SERVICES: they talk to the reference services.
function(korvel_alone_tests)
  cmake_parse_arguments(T "SERVICES" "LANE" "TESTS" ${ARGN})
  korvel_alone_state(state ${T_LANE})
  foreach(test ${T_TESTS})
    get_property(environment TEST ${test} PROPERTY ENVIRONMENT)
    list(FILTER environment EXCLUDE REGEX "^KORVEL_WINE_STATE=")
    set_property(TEST ${test} PROPERTY ENVIRONMENT "KORVEL_WINE_STATE=${state}" ${environment})
  endforeach()
  # The label names the tests that need a display of their own (scripts/soak-ui.sh runs them).
  set_property(TEST ${T_TESTS} APPEND PROPERTY LABELS alone)
  korvel_alone_lane(lane ${T_LANE})
  if(lane)
    # Lanes are the longest road of the run: their tests go first (without times of an earlier run,
    # ctest starts tests by cost, then in the order they were added).
    set_tests_properties(${T_TESTS} PROPERTIES FIXTURES_REQUIRED "wine;lane${lane}" RESOURCE_LOCK lane${lane}
                         COST 1000)
  else()
    set_tests_properties(${T_TESTS} PROPERTIES FIXTURES_REQUIRED wine RUN_SERIAL TRUE
                         RESOURCE_LOCK korvel_installed_product)
    if(T_SERVICES)
      korvel_use_services(${T_TESTS})
    endif()
  endif()
endfunction()

# korvel_alone_test(<name> LANE n [SERVICES] [TIMEOUT s] [ENVIRONMENT vars...] COMMAND cmd...): a script
# test alone on lane n's display, run inside the lane with KORVEL_WINE_STATE naming its prefix; "@STATE@"
# in the command stands for that state directory.
function(korvel_alone_test name)
  cmake_parse_arguments(T "SERVICES" "LANE;TIMEOUT" "ENVIRONMENT;COMMAND" ${ARGN})
  korvel_alone_state(state ${T_LANE})
  list(TRANSFORM T_COMMAND REPLACE "@STATE@" "${state}")
  if(korvel_lanes GREATER 0)
    list(PREPEND T_COMMAND ${CMAKE_SOURCE_DIR}/scripts/lane.sh run ${state})
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENVIRONMENT}")
  set(services)
  if(T_SERVICES)
    set(services SERVICES)
  endif()
  korvel_alone_tests(LANE ${T_LANE} ${services} TESTS ${name})
endfunction()
