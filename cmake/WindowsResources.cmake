# The resources of a Windows program: its icon, its manifest and its
# version information (src/win32/Program.rc.in), with the version of the
# project() call, the one place the version is written.
#
#   ts_windows_resources(OUT NAME DESCRIPTION_EN DESCRIPTION_ZH MANIFEST)
#
# configures the manifest template MANIFEST (a file of src/win32) and the
# resource script for program NAME into the current binary folder and sets
# OUT to the resource script, to add to the program's sources.
set(TS_PUBLISHER "title-scrambler developers")
set(TS_COPYRIGHT "Copyright (c) 2026 title-scrambler developers")
set(TS_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")

function(ts_windows_resources out name description_en description_zh manifest)
  set(dir ${PROJECT_SOURCE_DIR}/src/win32)
  set(TS_RC_NAME ${name})
  set(TS_RC_DESCRIPTION_EN ${description_en})
  set(TS_RC_DESCRIPTION_ZH ${description_zh})
  set(TS_RC_ICON ${dir}/title-scrambler.ico)
  set(TS_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${dir}/${manifest} ${TS_RC_MANIFEST} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${dir}/Program.rc.in ${rc} @ONLY)
  # The resource compiler's inputs are not scanned: made again when the
  # icon or the manifest changes.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${TS_RC_MANIFEST};${TS_RC_ICON}")
  set(${out} ${rc} PARENT_SCOPE)
endfunction()
