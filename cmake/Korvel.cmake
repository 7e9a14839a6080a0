# Settings shared by the project's own targets (not by the third-party code).
# The shipped 32-bit build is compiled for the oldest Windows the product supports, Windows 7 (0x0601): the
# headers then declare nothing newer, so a newer function can only be reached through GetProcAddress
# (scripts/i686/check_build.py checks the linked imports). The x86_64 build runs the tests and keeps the
# Windows 10 declarations they use.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(KORVEL_WINDOWS_VERSION 0x0601)
else()
  set(KORVEL_WINDOWS_VERSION 0x0A00)
endif()
add_library(korvel_defaults INTERFACE)
target_compile_definitions(korvel_defaults INTERFACE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=${KORVEL_WINDOWS_VERSION} WINVER=${KORVEL_WINDOWS_VERSION})
target_compile_options(korvel_defaults INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-cast-function-type>)
target_include_directories(korvel_defaults INTERFACE ${CMAKE_SOURCE_DIR})

# The product's own code is compiled without exceptions: nothing in it throws or catches, and an
# allocation that fails ends the process. Linked privately, so tests and GoogleTest keep theirs.
add_library(korvel_no_exceptions INTERFACE)
target_compile_options(korvel_no_exceptions INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)

# korvel_library(<name> <dir>): a static library of every .cpp directly in <dir>.
function(korvel_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC korvel_defaults PRIVATE korvel_no_exceptions)
  else()
    add_library(${name} INTERFACE)  # a subsystem with no code yet
    target_link_libraries(${name} INTERFACE korvel_defaults)
  endif()
endfunction()

# korvel_gui_executable(<name> sources...): a wide-entry GUI program.
function(korvel_gui_executable name)
  add_executable(${name} WIN32 ${ARGN})
  target_link_libraries(${name} PRIVATE korvel_defaults)
  target_link_options(${name} PRIVATE -municode)
endfunction()

# korvel_console_executable(<name> sources...): a wide-entry console program (test helpers, tools).
function(korvel_console_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE korvel_defaults)
  target_link_options(${name} PRIVATE -municode)
endfunction()

# korvel_dll_exports(<target>): a DLL whose exports are looked up by name. Its standard-call functions are
# exported under their plain names in the 32-bit build too (--kill-at), and the linker records which
# symbol each name exports in exports/<file name>.def: the i686 build's checks (scripts/i686/) read there
# that a standard-call definition was exported from its decorated symbol ("Uninst = Uninst@4").
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/exports)
function(korvel_dll_exports target)
  target_link_options(${target} PRIVATE -Wl,--kill-at
                      "-Wl,--output-def,${CMAKE_BINARY_DIR}/exports/$<TARGET_FILE_BASE_NAME:${target}>.def")
endfunction()
