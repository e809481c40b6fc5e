# Release facts shared by the man pages, the desktop metadata and the Debian package, and the helper
# that installs a text file gzip-compressed.
#
# The release date is read from the top entry of packaging/changelog, whose version must be the
# project version: the changelog is where a release is written down, and nothing else repeats it.

set(QUORVEL_HOMEPAGE "https://quorvel.org/")
# A team address, never a person's: the package is maintained by the project.
set(QUORVEL_MAINTAINER "Quorvel Team <team@lists.quorvel.org>")

file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog quorvel_changelog_head LIMIT_COUNT 1)
if(NOT quorvel_changelog_head MATCHES "^quorvel \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line is not an entry heading: ${quorvel_changelog_head}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the top entry is ${CMAKE_MATCH_1}, the project version is "
    "${PROJECT_VERSION}; add an entry for the new version")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog quorvel_changelog_trailers REGEX "^ -- ")
list(GET quorvel_changelog_trailers 0 quorvel_changelog_trailer)
set(quorvel_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT quorvel_changelog_trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in the top entry's trailer: ${quorvel_changelog_trailer}")
endif()
set(quorvel_day ${CMAKE_MATCH_1})
set(quorvel_year ${CMAKE_MATCH_3})
list(FIND quorvel_months ${CMAKE_MATCH_2} quorvel_month)
if(quorvel_month LESS 0)
  message(FATAL_ERROR "packaging/changelog: unknown month in ${quorvel_changelog_trailer}")
endif()
math(EXPR quorvel_month "${quorvel_month} + 1")
# 2026-12-16: the form of the man pages' date and the metadata's release date.
string(REGEX REPLACE "^([0-9])$" "0\\1" quorvel_day ${quorvel_day})
string(REGEX REPLACE "^([0-9])$" "0\\1" quorvel_month ${quorvel_month})
set(QUORVEL_RELEASE_DATE "${quorvel_year}-${quorvel_month}-${quorvel_day}")

find_program(QUORVEL_GZIP gzip REQUIRED)

# quorvel_install_gzipped(SOURCE DESTINATION): configures SOURCE (a ".in" file gets the release facts
# above and the project version substituted; the ".in" is dropped from the name) and installs it as
# NAME.gz in DESTINATION. gzip -9n stores neither name nor time, so the same sources give the same bytes.
function(quorvel_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name})
  if(name MATCHES "\\.in$")
    string(REGEX REPLACE "\\.in$" "" name ${name})
    set(configured ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name})
    configure_file(${source} ${configured} @ONLY)
  else()
    configure_file(${source} ${configured} COPYONLY)
  endif()
  add_custom_command(OUTPUT ${configured}.gz
    COMMAND ${QUORVEL_GZIP} -9nkf ${configured}
    DEPENDS ${configured}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(quorvel_gzip_${name} ALL DEPENDS ${configured}.gz)
  install(FILES ${configured}.gz DESTINATION ${destination})
endfunction()
