# The Debian package, written by `cpack -G DEB` (scripts/package.sh). Installed under /usr;
# the library dependencies are found from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT ${QV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "adapt Apple's HD Audio driver to an unsupported audio codec")
# The long description; CPack puts the summary above it.
set(CPACK_PACKAGE_DESCRIPTION "Quorvane adapts Apple's HD Audio driver bundle (AppleHDA.kext) to a PC audio
codec that the driver does not support, for people who build their own
Mac-compatible computers. From a codec picked in its patch catalogue (or typed
as an ID) it writes an output folder with the patched driver, a small dummy
driver carrying the patched resources, a boot-loader configuration with the
binary patches and the layout, an enabler kext and DSDT patch texts.
.
The package holds the desktop application quorvane-gui and the command line
program quorvane.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QV_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The XML reader's parser; dpkg-shlibdeps finds it too, with the version the build linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libexpat1)
# Names the PCI devices in the hardware report.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pci.ids)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
