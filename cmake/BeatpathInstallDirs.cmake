# Install folders (GNU layout below any prefix). The programs find the assets
# through BEATPATH_ASSETS_RELATIVE_TO_BIN, the assets folder seen from bin/,
# so an install works wherever its prefix is.
include(GNUInstallDirs)

set(BEATPATH_INSTALL_ASSETS_DIR "${CMAKE_INSTALL_DATADIR}/beatpath")

# A stand-in prefix makes relative folders comparable; absolute ones stay.
function(_beatpath_absolute out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "/prefix/${dir}" PARENT_SCOPE)
  endif()
endfunction()
_beatpath_absolute(_bin "${CMAKE_INSTALL_BINDIR}")
_beatpath_absolute(_assets "${BEATPATH_INSTALL_ASSETS_DIR}")
file(RELATIVE_PATH BEATPATH_ASSETS_RELATIVE_TO_BIN "${_bin}" "${_assets}")
