# Installation layout and the Debian package of hv-aggregator (cpack -G DEB in the build folder).
# Included by the program's build fragment.
set(HV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS hv-aggregator RUNTIME DESTINATION bin COMPONENT agent)
install(FILES ${HV_PACKAGING_DIR}/hv-aggregator.service DESTINATION lib/systemd/system
        COMPONENT agent)
install(FILES ${HV_PACKAGING_DIR}/60-hv-aggregator.conf DESTINATION lib/sysctl.d
        COMPONENT agent)
install(FILES ${HV_PACKAGING_DIR}/hv-aggregator.conf DESTINATION /etc/halvory
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ COMPONENT agent)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/hv-aggregator
        COMPONENT agent)

# `cpack` installs only what the package holds: it must not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON CACHE BOOL "install without building all targets")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hv-aggregator)
set(CPACK_PACKAGE_VERSION 1.7.199)
set(CPACK_PACKAGE_VENDOR Halvory)
set(CPACK_PACKAGE_CONTACT "Halvory <support@halvory.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Halvory's metrics collector and API gateway agent")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL agent)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};hv_aggregator;agent;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${HV_PACKAGING_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
