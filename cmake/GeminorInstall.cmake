# Where `cmake --install` puts the program and its files, and the Debian package CPack makes of them.
# The program finds its read-only files in share/geminor beside its bin folder.

include(GNUInstallDirs)

install(TARGETS geminor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS geminor_xmlparser LIBRARY DESTINATION ${GEMINOR_MODULE_DIR})
install(FILES res/geminor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/geminor-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME geminor.xml)
install(FILES res/geminor.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(DIRECTORY help template DESTINATION ${CMAKE_INSTALL_DATADIR}/geminor)
install(FILES res/ReleaseNotes.htm res/filetypes.ini res/protect.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/geminor)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "geminor")
set(CPACK_PACKAGE_VENDOR "Velquist Software")
set(CPACK_PACKAGE_CONTACT "Geminor <bugs@geminor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finds duplicate files by name, size, date and content")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "geminor")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The libraries the program links are found by dpkg-shlibdeps; Qt's platform plugins are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wqy-microhei, xdg-utils")
include(CPack)
