# cmake -DFILE=<executable> [-DLIBS=<modules>] -P NoWindowLibraries.cmake
# Fails when the executable loads a window library of Qt (Gui, Widgets and
# the modules above them), or with LIBS one of the Qt modules it names (a
# pattern: "WebEngine[A-Za-z]*"), directly or through another library.
if(NOT DEFINED LIBS)
  set(LIBS "Gui|Widgets|OpenGL|OpenGLWidgets|PrintSupport|Charts|WebEngine[A-Za-z]*")
endif()
execute_process(COMMAND ldd "${FILE}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${FILE} failed: ${err}")
endif()
if(NOT out MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd lists no Qt Core for ${FILE}, so its list says nothing:\n${out}")
endif()
string(REGEX MATCHALL "libQt6(${LIBS})[.]so" found "${out}")
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${FILE} loads ${found}")
endif()
message(STATUS "${FILE} loads no libQt6(${LIBS})")
