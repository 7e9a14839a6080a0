# The hosts of the four web services the uninstaller reports to: a host, optionally with ":port".
# A build with tests talks to the reference services (tools/webservice) on a loopback port of its own;
# any other build defaults to the product's hosts. Either can be set on the cmake command line.

# One port per build tree, so builds of several work trees can run their tests side by side.
string(MD5 korvel_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${korvel_build_hash}" 0 4 korvel_build_hash)
math(EXPR korvel_default_port "20000 + (0x${korvel_build_hash} % 12000)")  # below the ephemeral range
set(KORVEL_SERVICE_PORT ${korvel_default_port} CACHE STRING "loopback port of the reference web services in tests")

if(KORVEL_BUILD_TESTS)
  set(korvel_loopback "127.0.0.1:${KORVEL_SERVICE_PORT}")
  set(korvel_default_statistics ${korvel_loopback})
  set(korvel_default_webservice ${korvel_loopback})
  set(korvel_default_feedback ${korvel_loopback})
  set(korvel_default_activity ${korvel_loopback})
else()
  set(korvel_default_statistics "stat.korvelia.com")
  set(korvel_default_webservice "api.korvelia.com")
  set(korvel_default_feedback "feedback.korvelia.com")
  set(korvel_default_activity "act.korvelia.com")
endif()
set(KORVEL_HOST_STATISTICS ${korvel_default_statistics} CACHE STRING "host of the statistics service")
set(KORVEL_HOST_WEBSERVICE ${korvel_default_webservice} CACHE STRING "host of the product web service")
set(KORVEL_HOST_FEEDBACK ${korvel_default_feedback} CACHE STRING "host of the uninstall-feedback service")
set(KORVEL_HOST_ACTIVITY ${korvel_default_activity} CACHE STRING "host of the activity service")
