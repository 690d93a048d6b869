# Screen libraries compiled from their text sources at build time with mvxmake.

# compile_library(SOURCE OUTROOT): SOURCE (relative to the source tree, or absolute) becomes
# OUTROOT.MVI and OUTROOT.MVT (OUTROOT relative to the build tree, or absolute), rebuilt when
# the source or the compiler changes. Each library is part of the default build.
function(compile_library SOURCE OUTROOT)
  get_filename_component(source "${SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  get_filename_component(root "${OUTROOT}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
  get_filename_component(dir "${root}" DIRECTORY)
  get_filename_component(name "${root}" NAME)
  add_custom_command(
    OUTPUT "${root}.MVI" "${root}.MVT"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND $<TARGET_FILE:mvxmake> "${source}" "${root}"
    DEPENDS "${source}" mvxmake
    COMMENT "Compiling screen library ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "library_${OUTROOT}" target)
  add_custom_target(${target} ALL DEPENDS "${root}.MVI" "${root}.MVT")
endfunction()

if(TARGET mvxmake)
  compile_library(examples/DEMO.txt examples/DEMO)
  # KIVTUNER looks for its help library beside the program.
  if(EXISTS ${CMAKE_SOURCE_DIR}/help/KIVTUNER.txt)
    compile_library(help/KIVTUNER.txt bin/KIVTUNER)
  endif()
endif()

# KIVTUNER reads printer definition files from its own directory.
if(EXISTS ${CMAKE_SOURCE_DIR}/examples/EPSON.PRT)
  configure_file(${CMAKE_SOURCE_DIR}/examples/EPSON.PRT ${CMAKE_BINARY_DIR}/bin/EPSON.PRT COPYONLY)
endif()
