# SPDX-License-Identifier: GPL-3.0-or-later
# Locates the Debian packages the project builds on (see scripts/bootstrap).

find_path(ALGLIB_INCLUDE_DIR specialfunctions.h PATH_SUFFIXES libalglib REQUIRED)
find_library(ALGLIB_LIBRARY NAMES alglib REQUIRED)
add_library(alglib::alglib UNKNOWN IMPORTED)
set_target_properties(alglib::alglib PROPERTIES
  IMPORTED_LOCATION ${ALGLIB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ALGLIB_INCLUDE_DIR})

# Arb's ball arithmetic (with FLINT beneath it) serves the special functions
# where doubles cannot vouch for their digits. Debian names the library
# flint-arb and puts its headers beside FLINT's.
find_path(ARB_INCLUDE_DIR arb_hypgeom.h PATH_SUFFIXES arb flint REQUIRED)
find_library(ARB_LIBRARY NAMES flint-arb arb REQUIRED)
find_library(FLINT_LIBRARY NAMES flint REQUIRED)
add_library(arb::arb UNKNOWN IMPORTED)
set_target_properties(arb::arb PROPERTIES
  IMPORTED_LOCATION ${ARB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ARB_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES ${FLINT_LIBRARY})

find_package(fmt REQUIRED)

# The drawing surfaces need QtGui (and QtSvg for vector pictures) even without the
# windows: the tests draw with them on the in-memory platform.
if(KALVORA_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Svg Test)
else()
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Svg)
endif()

if(KALVORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
