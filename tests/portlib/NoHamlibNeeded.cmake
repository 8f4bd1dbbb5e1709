# cmake -DLIBRARY=<libportio.so> -P NoHamlibNeeded.cmake: fails when the dynamic linker would
# load hamlib with the port library, as it did while the library was linked against it.
execute_process(COMMAND readelf --dynamic "${LIBRARY}"
  OUTPUT_VARIABLE dynamic ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf --dynamic ${LIBRARY} failed (${result}): ${error}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "readelf lists no NEEDED entry of ${LIBRARY}: not the output read here")
endif()
foreach(entry IN LISTS needed)
  if(entry MATCHES "hamlib")
    message(FATAL_ERROR "${LIBRARY} needs hamlib at load time: ${entry}")
  endif()
endforeach()
list(LENGTH needed count)
message(STATUS "${LIBRARY}: ${count} libraries needed, hamlib none of them")
