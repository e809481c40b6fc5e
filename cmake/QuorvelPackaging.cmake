# A Debian package of the installed files. Its library dependencies are computed by dpkg-shlibdeps
# from the binaries, so they follow whatever Qt the package was built against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvel")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decimal text and IEEE 754 bit patterns, both ways")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A small dialog and a command-line tool that convert decimal values to their single- and
 double-precision bit patterns and back, convert text files line by line in either direction,
 and read 32-bit machine-code words as signed and unsigned integers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-arphic-uming | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
