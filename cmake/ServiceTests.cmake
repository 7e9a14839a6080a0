# The reference web services (tools/webservice) on this build's loopback port, for the tests that talk
# to them: the fixture "services" starts them before the first such test and stops them after the last.
set(KORVEL_SERVICES_STATE ${CMAKE_BINARY_DIR}/services)
find_program(PYTHON3 python3 REQUIRED)
add_test(NAME services_up COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/webservice/korvel_services.py up
         --state ${KORVEL_SERVICES_STATE} --port ${KORVEL_SERVICE_PORT})
add_test(NAME services_down COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/webservice/korvel_services.py down
         --state ${KORVEL_SERVICES_STATE})
set_tests_properties(services_up PROPERTIES FIXTURES_SETUP services TIMEOUT 30)
set_tests_properties(services_down PROPERTIES FIXTURES_CLEANUP services)

# korvel_use_services(<tests...>): the tests need the services, and take turns with them (a test sets
# the answers it wants and reads what reached the services).
function(korvel_use_services)
  foreach(test ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED services)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK korvel_services)
  endforeach()
endfunction()
