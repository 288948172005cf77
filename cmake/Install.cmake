# SPDX-License-Identifier: GPL-3.0-or-later
# What an install adds to the programs so that a desktop knows them: the menu
# entry and its launcher, the icon, the software-centre metadata, a manual
# page per program and the copyright file. The programs' own folders install
# the executables; the install test fails if one of them stops doing so.
include(GNUInstallDirs)

set(KALVORA_APP_ID org.kalvora.Kalvora)
set(_kalvora_pkg ${PROJECT_SOURCE_DIR}/packaging)

# Manual pages carry the version, so they are filled in at configure time.
foreach(_kalvora_prog kalvora kalvora-calc kalvora-setup)
  if(TARGET ${_kalvora_prog})
    configure_file(${_kalvora_pkg}/man/${_kalvora_prog}.1.in
                   ${PROJECT_BINARY_DIR}/man/${_kalvora_prog}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${_kalvora_prog}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# Debian's place for it, named after the package rather than the project.
install(FILES ${_kalvora_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvora)

if(TARGET kalvora AND TARGET kalvora-setup)
  # The menu starts the launcher, which makes the settings store on first use.
  install(PROGRAMS ${_kalvora_pkg}/kalvora-launch DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_kalvora_pkg}/${KALVORA_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_kalvora_pkg}/${KALVORA_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(_kalvora_icons ${PROJECT_SOURCE_DIR}/resources/icons)
  install(FILES ${_kalvora_icons}/151.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KALVORA_APP_ID}.svg)
  foreach(_kalvora_size 16 32 48 64 128 256)
    install(FILES ${_kalvora_icons}/151-${_kalvora_size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_kalvora_size}x${_kalvora_size}/apps
            RENAME ${KALVORA_APP_ID}.png)
  endforeach()
endif()
