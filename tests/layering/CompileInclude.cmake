# Compiles a source holding only #include "${HEADER}" with the include path ${INCLUDES} and
# checks that the header is ${EXPECTED}: "visible" (it compiles) or "refused" (not found).
file(MAKE_DIRECTORY ${WORK_DIR})
set(source ${WORK_DIR}/include.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")

set(flags)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags "-I${dir}")
endforeach()
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${source}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

# GCC says "x.h: No such file or directory", clang "'x.h' file not found".
string(FIND "${output}" "${HEADER}: No such file" gccMissing)
string(FIND "${output}" "'${HEADER}' file not found" clangMissing)
if(EXPECTED STREQUAL "visible" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should compile here, but:\n${output}")
elseif(EXPECTED STREQUAL "refused" AND gccMissing EQUAL -1 AND clangMissing EQUAL -1)
  message(FATAL_ERROR "${HEADER} should not be found here, but the compiler said:\n${output}")
endif()
