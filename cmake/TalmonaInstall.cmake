# Where an installation puts Talmona's programs, and the list of what it installed.
#
# settings.ini is kept beside the executable, so the programs go to a folder of their own that
# the user can write: install into a prefix of the user's own (scripts/install.sh uses
# ~/.local). The port I/O library sits in the same folder, where the programs' RUNPATH
# ($ORIGIN) finds it, and a link in the prefix's bin/ leads to each program: the programs find
# their folder through /proc/self/exe, which names the real file, not the link.

set(TALMONA_INSTALL_PROGRAM_DIR "lib/talmona" CACHE STRING
  "Folder of the installed programs and the port I/O library, relative to the prefix")

# Installs an executable target into the program folder and, on Linux, puts a link to it into
# the prefix's bin/. Every program of Talmona is installed with this.
function(talmona_install_program target)
  if(TALMONA_OS STREQUAL "win32")
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${TALMONA_INSTALL_PROGRAM_DIR})
  set(name "$<TARGET_FILE_NAME:${target}>")
  install(CODE "
    set(bin_dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(RELATIVE_PATH to \"\${bin_dir}\" \"\${CMAKE_INSTALL_PREFIX}/${TALMONA_INSTALL_PROGRAM_DIR}/${name}\")
    set(link \"\$ENV{DESTDIR}\${bin_dir}/${name}\")
    message(STATUS \"Installing: \${link} -> \${to}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${bin_dir}\")
    file(CREATE_LINK \"\${to}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
  ")
endfunction()

# Writes the list of every file installed so far, itself included, into the program folder,
# for scripts/uninstall.sh. Called once, after every other install rule.
function(talmona_install_file_list)
  if(TALMONA_OS STREQUAL "win32")
    return()
  endif()
  install(CODE "
    set(list \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TALMONA_INSTALL_PROGRAM_DIR}/installed-files.txt\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${list}\")
    list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
    list(JOIN CMAKE_INSTALL_MANIFEST_FILES \"\\n\" text)
    message(STATUS \"Installing: \${list}\")
    file(WRITE \"\${list}\" \"\${text}\\n\")
  ")
endfunction()
