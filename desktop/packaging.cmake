# `cpack -G DEB` in the build folder makes a Debian package of the install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "Pelmora")
set(CPACK_PACKAGE_CONTACT "Pelmora <support@pelmora.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.pelmora.com/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Send text messages, ringtones and pictures to mobile phones")
set(CPACK_PACKAGE_DESCRIPTION
  "Pelmora sends instant and flash messages, RTTTL ringtones, operator logos, caller group graphics and picture messages to mobile phones through the Pelmora messaging service. It keeps one phone book for all of them and checks the balance of the account.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages come from what the executables link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Help and the service's pages open in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
