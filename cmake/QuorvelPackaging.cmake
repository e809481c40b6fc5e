# A Debian package of the installed files. Its library dependencies are computed by dpkg-shlibdeps
# from the binaries, so they follow whatever Qt the package was built against. The version is the
# project version; the maintainer, the homepage and the changelog come from QuorvelRelease.cmake.

# Debian's documentation of a package: the machine-readable copyright file and the changelog of a
# native package (the version has no Debian revision).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/quorvel)
quorvel_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog share/doc/quorvel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvel")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVEL_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decimal text and IEEE 754 bit patterns, both ways")
# CPack puts a blank before each line; with it, a line may hold 80 characters at most.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A small dialog and a command-line tool, quorvel-cli, that convert decimal
values to their single- and double-precision bit patterns and back, convert
text files line by line in either direction, and read 32-bit machine-code
words as signed and unsigned integers. quorvel-cli also explains a value in
any IEEE 754 binary format (half, bfloat16, single, double, x87 extended,
quad, eXmY) exactly: its fields, every digit, shortest digits, neighbours
and byte orders. quorvel-inspector shows such a value in a window, bit by
bit, in every format quorvel-cli knows, and flips a bit at a click.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-arphic-uming | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
