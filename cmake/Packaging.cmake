# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of an install (scripts/package builds it from a release build).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kalvora developers")
set(CPACK_PACKAGE_CONTACT "Kalvora developers <developers@kalvora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graphing calculator with trace, analysis and data fitting")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kalvora plots up to nine equations at once: Cartesian, polar, parametric and\n"
    "implicit ones, and measured data read from text files. The graph window pans,\n"
    "zooms and traces curves; the analysis finds roots, extrema, the mean value and\n"
    "the integral on the visible interval. 43 built-in functions include gamma,\n"
    "Bessel functions of real order and hypergeometric functions; data is drawn\n"
    "through one of thirteen interpolation and approximation methods.\n"
    "Also contains kalvora-calc, which evaluates expressions on the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kalvora.example/)

# The libraries come from the binaries themselves where dpkg-shlibdeps can read
# them; the fonts are found at run time, so no tool sees that need.
find_program(KALVORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KALVORA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libalglib3.19, libflint-arb2, libflint17, libfmt9, fonts-dejavu-core")
endif()

include(CPack)
