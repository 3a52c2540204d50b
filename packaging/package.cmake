# Installation layout and the Debian package of hv-aggregator (cpack -G DEB in the build folder).
# Included by the program's build fragment.
set(HV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS hv-aggregator RUNTIME DESTINATION bin COMPONENT agent)
# The service and its socket units: one per listener, since a socket unit gives all its sockets
# one name (FileDescriptorName=) and the agent takes each socket by the option it is for.
install(FILES ${HV_PACKAGING_DIR}/hv-aggregator.service
              ${HV_PACKAGING_DIR}/hv-aggregator-text.socket
              ${HV_PACKAGING_DIR}/hv-aggregator-binary.socket
              ${HV_PACKAGING_DIR}/hv-aggregator-status.socket
              ${HV_PACKAGING_DIR}/hv-aggregator-statsd.socket
              ${HV_PACKAGING_DIR}/hv-aggregator-unix-bin.socket
        DESTINATION lib/systemd/system COMPONENT agent)
install(FILES ${HV_PACKAGING_DIR}/sysusers.conf DESTINATION lib/sysusers.d
        RENAME hv-aggregator.conf COMPONENT agent)
install(FILES ${HV_PACKAGING_DIR}/60-hv-aggregator.conf DESTINATION lib/sysctl.d
        COMPONENT agent)
install(FILES ${HV_PACKAGING_DIR}/hv-aggregator.conf DESTINATION /etc/halvory
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ COMPONENT agent)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/hv-aggregator
        COMPONENT agent)
install(FILES ${HV_PACKAGING_DIR}/copyright DESTINATION share/doc/hv-aggregator
        COMPONENT agent)
install(FILES ${HV_MAN_PAGE} DESTINATION share/man/man8 COMPONENT agent)
# Debian keeps a package's changelog compressed, without a time stamp in the gzip header.
set(HV_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${HV_CHANGELOG_GZ}
  COMMAND gzip -9nc ${HV_PACKAGING_DIR}/changelog > ${HV_CHANGELOG_GZ}
  DEPENDS ${HV_PACKAGING_DIR}/changelog
  COMMENT "Package changelog")
add_custom_target(hv_changelog ALL DEPENDS ${HV_CHANGELOG_GZ})
install(FILES ${HV_CHANGELOG_GZ} DESTINATION share/doc/hv-aggregator COMPONENT agent)
# lintian's verdicts that do not apply, each with its reason in the file.
install(FILES ${HV_PACKAGING_DIR}/lintian-overrides DESTINATION share/lintian/overrides
        RENAME hv-aggregator COMPONENT agent)

# `cpack` installs only what the package holds: it must not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON CACHE BOOL "install without building all targets")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hv-aggregator)
set(CPACK_PACKAGE_VERSION 1.7.199)
# A package rebuilt without a change of the program takes a Debian revision
# (cpack -D CPACK_DEBIAN_PACKAGE_RELEASE=2: version 1.7.199-2) and upgrades the installed one.
set(CPACK_PACKAGE_VENDOR Halvory)
set(CPACK_PACKAGE_CONTACT "Halvory <support@halvory.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Halvory's metrics collector and API gateway agent")
# The extended description; the summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "hv-aggregator receives metric observations from local programs
over UDP and a Unix-domain socket, accumulates them into one-second
series per host and metric, and uploads each minute's series to the
Halvory monitoring API. It checks in with the health of its tasks,
keeps a bounded retry backlog and saves its state across restarts.")
# The shipped program carries no debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL agent)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};hv_aggregator;agent;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The maintainer scripts: the configuration file's group, and a running agent restarted on an
# upgrade with its socket units left running.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${HV_PACKAGING_DIR}/conffiles ${HV_PACKAGING_DIR}/postinst
    ${HV_PACKAGING_DIR}/prerm ${HV_PACKAGING_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
