# One helper per kind of target, each with an explicit source list.

set(TALLYHAWK_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
set(TALLYHAWK_DEFINES QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# th_library(name SOURCES ... DEPS ...): a subsystem's static library.
function(th_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${TALLYHAWK_WARNINGS})
  target_compile_definitions(${name} PUBLIC ${TALLYHAWK_DEFINES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# th_executable(name SOURCES ... DEPS ...)
function(th_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TALLYHAWK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# th_test(name SOURCES ... DEPS ... [LOCALES ...]): a Qt Test executable
# registered with CTest. Runs offscreen; every test gets a short time-out.
# Each of LOCALES (e.g. de_DE.UTF-8) runs it once more as the system locale.
function(th_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LOCALES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TALLYHAWK_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt6::Test testsupport ${A_DEPS})
  set(env "QT_QPA_PLATFORM=offscreen;TALLYHAWK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 240 ENVIRONMENT "${env}")
  foreach(locale IN LISTS A_LOCALES)
    string(REGEX REPLACE "[.].*" "" short "${locale}")
    add_test(NAME ${name}_${short} COMMAND ${name})
    set_tests_properties(${name}_${short} PROPERTIES TIMEOUT 240
      ENVIRONMENT "${env};LC_ALL=${locale};LANG=${locale}")
  endforeach()
endfunction()
