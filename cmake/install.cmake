# `make install`: the programs and KIVTUNER's companion files in PREFIX/lib/kivsuite/, where
# each program finds its home, links to the programs in PREFIX/bin/, and the manual pages in
# PREFIX/share/man/man1/, the bash completion in PREFIX/share/bash-completion/completions/ and
# zsh's in PREFIX/share/zsh/site-functions/. DESTDIR is honoured (cmake --install reads it
# from the environment).
set(SUITE_LIBDIR lib/kivsuite)

if(SUITE_PROGRAMS)
  install(TARGETS ${SUITE_PROGRAMS} RUNTIME DESTINATION ${SUITE_LIBDIR})
endif()

# KIVTUNER looks for its help library and printer definitions beside the program.
set(companions)
if(TARGET library_bin_KIVTUNER)
  list(APPEND companions ${CMAKE_BINARY_DIR}/bin/KIVTUNER.MVI ${CMAKE_BINARY_DIR}/bin/KIVTUNER.MVT)
endif()
if(EXISTS ${CMAKE_BINARY_DIR}/bin/EPSON.PRT)
  list(APPEND companions ${CMAKE_BINARY_DIR}/bin/EPSON.PRT)
endif()
if(companions)
  install(FILES ${companions} DESTINATION ${SUITE_LIBDIR})
endif()

# Relative links, so the tree works wherever DESTDIR puts it and a program started through
# its link still finds its home (the link's target, resolved) beside its files.
foreach(prog ${SUITE_PROGRAMS})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Installing: \${bin}/${prog} -> ../${SUITE_LIBDIR}/${prog}\")
    file(CREATE_LINK \"../${SUITE_LIBDIR}/${prog}\" \"\${bin}/${prog}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin}/${prog}\")")
endforeach()

# The manual pages, as many as man/ holds.
file(GLOB SUITE_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
if(SUITE_MAN_PAGES)
  install(FILES ${SUITE_MAN_PAGES} DESTINATION share/man/man1)
endif()

# Bash completion, one file installed under each program's name: bash-completion loads the
# file named after the command being completed.
foreach(prog kivtuner peekmvx radixer)
  if(TARGET ${prog})
    install(FILES ${CMAKE_SOURCE_DIR}/completion/kivsuite.bash
            DESTINATION share/bash-completion/completions RENAME ${prog})
  endif()
endforeach()

# Zsh's completion of the three in one file. Distributions keep their own packages' zsh files
# elsewhere (Debian: share/zsh/vendor-completions).
set(ZSH_COMPLETION_DIR share/zsh/site-functions CACHE STRING "The zsh completion's folder")
if(TARGET kivtuner)
  install(FILES ${CMAKE_SOURCE_DIR}/completion/_kivsuite DESTINATION ${ZSH_COMPLETION_DIR})
endif()
