# One helper per kind of target, each with an explicit source list.

set(TALLYHAWK_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# The program's own sources say how every text is made; tests write their
# tables of cases in plain literals.
set(TALLYHAWK_DEFINES QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# th_library(name SOURCES ... DEPS ...): a subsystem's static library.
function(th_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${TALLYHAWK_WARNINGS})
  target_compile_definitions(${name} PRIVATE ${TALLYHAWK_DEFINES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# The libraries of windows: a logic library reaches none of them.
set(TALLYHAWK_WINDOW_LIBS_RE
  "^Qt[0-9]*::(Gui|Widgets|OpenGL|OpenGLWidgets|PrintSupport|Charts|Svg|SvgWidgets|Quick|WebEngine[A-Za-z]*)$")

# Sets out to the first window library that the dependencies reach, directly
# or through the link interface of the targets among them; empty if none.
function(th_window_dependency out)
  set(pending ${ARGN})
  set(seen "")
  set(found "")
  while(pending)
    list(POP_FRONT pending dep)
    # a dependency used only for linking still drags its library in
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep IN_LIST seen OR dep MATCHES "^\\$<")
      continue()
    endif()
    list(APPEND seen "${dep}")
    if(dep MATCHES "${TALLYHAWK_WINDOW_LIBS_RE}")
      set(found "${dep}")
      break()
    endif()
    if(TARGET "${dep}")
      get_target_property(aliased "${dep}" ALIASED_TARGET)
      if(aliased)
        list(APPEND pending "${aliased}")
      endif()
      get_target_property(libs "${dep}" INTERFACE_LINK_LIBRARIES)
      if(libs)
        list(APPEND pending ${libs})
      endif()
    endif()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# th_logic_library(name SOURCES ... DEPS ...): a subsystem's logic, tested
# without windows. Refuses, when configuring, a dependency that reaches Qt
# Gui or Widgets, so the window headers are not on its include path; and
# its own sources fail to compile on a window header named by its module
# (<QtWidgets/QWidget>), which the Qt include root would otherwise find.
function(th_logic_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  foreach(dep IN LISTS A_DEPS)
    th_window_dependency(window "${dep}")
    if(window STREQUAL dep)
      message(FATAL_ERROR "${name} is a logic library: ${dep} is a window library. "
        "Put what needs windows into a _ui library.")
    elseif(window)
      message(FATAL_ERROR "${name} is a logic library: its dependency ${dep} brings the "
        "window library ${window}. Put what needs windows into a _ui library.")
    endif()
  endforeach()
  th_library(${name} SOURCES ${A_SOURCES} DEPS ${A_DEPS})
  target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/logic-guard)
endfunction()

# th_executable(name SOURCES ... DEPS ...)
function(th_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TALLYHAWK_WARNINGS})
  target_compile_definitions(${name} PRIVATE ${TALLYHAWK_DEFINES})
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
