# cmake -DFILE=<executable> -P NoWindowLibraries.cmake
# Fails when the executable loads a window library of Qt (Gui, Widgets and
# the modules above them), directly or through another library.
execute_process(COMMAND ldd "${FILE}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${FILE} failed: ${err}")
endif()
if(NOT out MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd lists no Qt Core for ${FILE}, so its list says nothing:\n${out}")
endif()
string(REGEX MATCHALL "libQt6(Gui|Widgets|OpenGL|OpenGLWidgets|PrintSupport|Charts|WebEngine[A-Za-z]*)[.]so"
       found "${out}")
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${FILE} loads window libraries: ${found}")
endif()
message(STATUS "${FILE} loads no window library")
