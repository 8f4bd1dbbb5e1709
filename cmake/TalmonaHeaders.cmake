# A library's include path holds only the headers its dependants may use. Every #include in the
# tree is written from the top of the tree ("core/PttBit.h"), so exporting the top itself would
# let any library include any other without linking it, and a layering break would go unseen.
# Instead each library's folders (or single headers) are linked, under the same names, into a
# folder of the library's own in the build tree, and only that folder is exported: a source
# that includes a library it does not link fails to compile.
function(talmona_public_headers target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    talmona_headers_of(${target} INTERFACE ${ARGN})
  else()
    talmona_headers_of(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# For a program or test that compiles a source of another folder, or a test helper it does not
# link: the headers reach that target alone.
function(talmona_private_headers target)
  talmona_headers_of(${target} PRIVATE ${ARGN})
endfunction()

function(talmona_headers_of target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "${target} exports ${path}, which is not in the tree")
    endif()
    talmona_link_into(${root} ${path})
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Links the tree's ${path} to ${root}/${path}, once: linking a folder a second time fails on
# some platforms, so a link already in place is kept when it points at the same source.
function(talmona_link_into root path)
  set(link ${root}/${path})
  set(source ${PROJECT_SOURCE_DIR}/${path})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(current STREQUAL source)
      return()
    endif()
    file(REMOVE ${link})
  endif()
  cmake_path(GET link PARENT_PATH parent)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${source} ${link} SYMBOLIC)
endfunction()
