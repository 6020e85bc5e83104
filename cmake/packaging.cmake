# The Debian package. `cmake --build <tree> --target deb` stages the program folder
# under /usr/lib/orvane and the desktop's files under /usr, and builds
# <tree>/orvane_<version>_<arch>.deb with packaging/build-deb.sh (docs/packaging.md).
#
# Install components: the default one is the program folder (what
# `cmake --install --prefix /opt/orvane` gives); package-folder adds what only the
# package puts into that folder, package-system the files under /usr. Both are left
# out of a plain install.
include_guard(GLOBAL)

set(ORVANE_PACKAGING_DIR ${ORVANE_ROOT}/packaging)
set(ORVANE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# The changelog's newest entry gives the Debian revision, the release date and the
# maintainer; its upstream version has to be the project's, or the package would
# claim a version it does not hold.
file(STRINGS ${ORVANE_PACKAGING_DIR}/changelog deb_top LIMIT_COUNT 1 REGEX "^orvane \\(")
file(STRINGS ${ORVANE_PACKAGING_DIR}/changelog deb_trailer LIMIT_COUNT 1 REGEX "^ -- ")
if(NOT deb_top MATCHES "^orvane \\(([^)]+)-([^)-]+)\\)")
    message(FATAL_ERROR "packaging/changelog: no entry 'orvane (<version>-<revision>)' on top")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog names ${CMAKE_MATCH_1}, the project is "
                        "${PROJECT_VERSION}: add a changelog entry for the new version")
endif()
set(ORVANE_DEB_VERSION ${CMAKE_MATCH_1}-${CMAKE_MATCH_2})
if(NOT deb_trailer MATCHES
   "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: the newest entry's trailer line is malformed")
endif()
set(ORVANE_DEB_MAINTAINER ${CMAKE_MATCH_1})
set(deb_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND deb_months ${CMAKE_MATCH_3} deb_month)
math(EXPR deb_month "${deb_month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH ${deb_month} deb_month_digits)
if(deb_month_digits EQUAL 1)
    set(deb_month 0${deb_month})
endif()
set(ORVANE_DEB_DATE ${CMAKE_MATCH_4}-${deb_month}-${CMAKE_MATCH_2})

find_program(DPKG dpkg)
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(GZIP gzip)
set(ORVANE_DEB_ARCH unknown)
if(DPKG)
    execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE ORVANE_DEB_ARCH
        OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(ORVANE_DEB_FILE ${CMAKE_BINARY_DIR}/orvane_${ORVANE_DEB_VERSION}_${ORVANE_DEB_ARCH}.deb)
# For scripts that package a tree and need to know what came out.
file(WRITE ${ORVANE_PACKAGING_OUT}/deb-file "${ORVANE_DEB_FILE}\n")

configure_file(${ORVANE_PACKAGING_DIR}/control.in ${ORVANE_PACKAGING_OUT}/control @ONLY)
configure_file(${ORVANE_PACKAGING_DIR}/org.orvane.Orvane.metainfo.xml.in
    ${ORVANE_PACKAGING_OUT}/org.orvane.Orvane.metainfo.xml @ONLY)

# Commands on PATH and their manual pages, for the programs this tree builds.
set(deb_commands orvane)
set(deb_launchers ${ORVANE_PACKAGING_DIR}/bin/orvane)
if(TARGET orvanectl)
    list(APPEND deb_commands orvanectl)
    list(APPEND deb_launchers ${ORVANE_PACKAGING_DIR}/bin/orvanectl)
endif()
if(TARGET routersim)
    # Takes file names relative to the caller's folder and needs no plug-ins: a link
    # is all it needs.
    list(APPEND deb_commands routersim)
    file(MAKE_DIRECTORY ${ORVANE_PACKAGING_OUT}/bin)
    file(CREATE_LINK ../lib/orvane/routersim ${ORVANE_PACKAGING_OUT}/bin/routersim SYMBOLIC)
    list(APPEND deb_launchers ${ORVANE_PACKAGING_OUT}/bin/routersim)
    install(TARGETS routersim RUNTIME DESTINATION . COMPONENT package-folder EXCLUDE_FROM_ALL)
endif()
if(TARGET orvane-nethelper)
    # Also where the polkit policy's exec.path expects it, whatever the plain install does.
    install(TARGETS orvane-nethelper RUNTIME DESTINATION .
        COMPONENT package-folder EXCLUDE_FROM_ALL)
endif()
install(PROGRAMS ${deb_launchers} DESTINATION bin COMPONENT package-system EXCLUDE_FROM_ALL)

# Debian wants manual pages and its changelog compressed with gzip -9n (no name, no
# time stamp), so the package is the same from one build to the next.
set(deb_gzipped)
set(deb_manuals)
foreach(command IN LISTS deb_commands)
    configure_file(${ORVANE_PACKAGING_DIR}/man/${command}.1.in
        ${ORVANE_PACKAGING_OUT}/man/${command}.1.txt @ONLY)
    list(APPEND deb_manuals ${ORVANE_PACKAGING_OUT}/man/${command}.1.gz)
endforeach()
list(APPEND deb_gzipped ${deb_manuals} ${ORVANE_PACKAGING_OUT}/changelog.Debian.gz)
if(GZIP)
    foreach(command IN LISTS deb_commands)
        set(page ${ORVANE_PACKAGING_OUT}/man/${command}.1)
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${page}.txt ${page}
            COMMAND ${GZIP} -9nf ${page}
            DEPENDS ${page}.txt VERBATIM)
    endforeach()
    add_custom_command(OUTPUT ${ORVANE_PACKAGING_OUT}/changelog.Debian.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${ORVANE_PACKAGING_DIR}/changelog
                ${ORVANE_PACKAGING_OUT}/changelog.Debian
        COMMAND ${GZIP} -9nf ${ORVANE_PACKAGING_OUT}/changelog.Debian
        DEPENDS ${ORVANE_PACKAGING_DIR}/changelog VERBATIM)
    add_custom_target(orvane_package_files DEPENDS ${deb_gzipped})
endif()

install(FILES ${deb_manuals} DESTINATION share/man/man1
    COMPONENT package-system EXCLUDE_FROM_ALL)
install(FILES ${ORVANE_PACKAGING_DIR}/copyright ${ORVANE_PACKAGING_OUT}/changelog.Debian.gz
    DESTINATION share/doc/orvane COMPONENT package-system EXCLUDE_FROM_ALL)
install(FILES ${ORVANE_PACKAGING_DIR}/orvane.desktop DESTINATION share/applications
    COMPONENT package-system EXCLUDE_FROM_ALL)
install(FILES ${ORVANE_PACKAGING_OUT}/org.orvane.Orvane.metainfo.xml DESTINATION share/metainfo
    COMPONENT package-system EXCLUDE_FROM_ALL)
install(FILES ${ORVANE_PACKAGING_DIR}/polkit/org.orvane.nethelper.policy
    DESTINATION share/polkit-1/actions COMPONENT package-system EXCLUDE_FROM_ALL)

set(deb_problem "")
if(ORVANE_SANITIZE OR ORVANE_FUZZ)
    set(deb_problem "this is a sanitizer build, which is not what ships: "
                    "package a release tree (cmake --preset release)")
elseif(NOT (DPKG_DEB AND DPKG_SHLIBDEPS AND GZIP))
    set(deb_problem "the Debian package needs dpkg-deb, dpkg-shlibdeps and gzip "
                    "(apt-get install dpkg-dev gzip)")
endif()
if(deb_problem)
    string(CONCAT deb_problem ${deb_problem})
    add_custom_target(deb
        COMMAND ${CMAKE_COMMAND} -E echo "deb: ${deb_problem}"
        COMMAND ${CMAKE_COMMAND} -E false
        VERBATIM)
    return()
endif()

add_custom_target(deb
    COMMAND sh ${ORVANE_PACKAGING_DIR}/build-deb.sh ${CMAKE_BINARY_DIR}
            ${ORVANE_PACKAGING_OUT}/control ${ORVANE_DEB_FILE}
    COMMENT "Building ${ORVANE_DEB_FILE}"
    VERBATIM USES_TERMINAL)
# Everything the install rules above and in the folders take files from.
foreach(target orvane orvanectl routersim devcon ZrAi Vkcp2 VkcpWlsG VkcpDsl orvane-nethelper
               orvane_packs orvane_app_icons orvane_package_files)
    if(TARGET ${target})
        add_dependencies(deb ${target})
    endif()
endforeach()
