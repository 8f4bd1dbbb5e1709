# Writes the bytes of a file as the body of a C array initialiser, 16 bytes a line:
#   cmake -DINPUT=<file> -DOUTPUT=<file.inc> [-DSIGNATURE=<hex>] -P EmbedFileAsBytes.cmake
# SIGNATURE, in lower-case hex, is what the file must begin with; it stops the build when the
# checkout holds something else in its place, such as a Git LFS pointer or an empty file.
if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "EmbedFileAsBytes.cmake needs -DINPUT=... and -DOUTPUT=...")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
if(DEFINED SIGNATURE)
  string(LENGTH "${SIGNATURE}" signature_length)
  string(SUBSTRING "${hex}" 0 ${signature_length} head)
  if(NOT head STREQUAL SIGNATURE)
    message(FATAL_ERROR "${INPUT} does not begin with the bytes ${SIGNATURE}")
  endif()
endif()

# Sixteen bytes (32 hex digits) a line, then each byte as 0x.., with its comma.
string(REPEAT "[0-9a-f]" 32 line_of_digits)
string(REGEX REPLACE "(${line_of_digits})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT} by EmbedFileAsBytes.cmake; do not edit.\n${bytes}\n")
