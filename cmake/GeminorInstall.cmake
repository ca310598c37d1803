# Where `cmake --install` puts the program and its files, and the Debian package CPack makes of them.
# The program finds its read-only files in share/geminor beside its bin folder.

include(GNUInstallDirs)

install(TARGETS geminor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS geminor_xmlparser LIBRARY DESTINATION ${GEMINOR_MODULE_DIR})
# A stripped install (`cmake --install --strip`, the Debian package) also drops the compilers' notes of their
# versions, as Debian's own packages do.
foreach(binary "${CMAKE_INSTALL_BINDIR}/geminor" "${GEMINOR_MODULE_DIR}/libgeminor_xmlparser.so")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${binary}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endforeach()
install(FILES res/geminor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/geminor-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME geminor.xml)
# The icon in the icon theme: drawn as SVG, with pictures of the common sizes for desktops that want them, each
# res/icons/geminor-<size>.png rendered from the SVG by scripts/render-icons; 48x48 is the program's window icon.
# It is installed twice: as the program's (apps/geminor, the name its desktop entry gives) and as the project
# file's (mimetypes/application-x-geminor-project, the name its MIME type gives), so that file managers show it for
# a .gmr file.
set(GEMINOR_ICON_DIR "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
file(GLOB rendered_icons CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/res/icons/geminor-*.png")
foreach(context_and_name IN ITEMS "apps/geminor" "mimetypes/application-x-geminor-project")
  get_filename_component(context "${context_and_name}" DIRECTORY)
  get_filename_component(name "${context_and_name}" NAME)
  install(FILES res/icons/geminor.svg DESTINATION ${GEMINOR_ICON_DIR}/scalable/${context} RENAME ${name}.svg)
  install(FILES res/geminor.png DESTINATION ${GEMINOR_ICON_DIR}/48x48/${context} RENAME ${name}.png)
  foreach(icon IN LISTS rendered_icons)
    string(REGEX REPLACE ".*/geminor-([0-9]+)\\.png$" "\\1" size "${icon}")
    install(FILES "${icon}" DESTINATION ${GEMINOR_ICON_DIR}/${size}x${size}/${context} RENAME ${name}.png)
  endforeach()
endforeach()
install(DIRECTORY help template DESTINATION ${CMAKE_INSTALL_DATADIR}/geminor)
install(FILES res/ReleaseNotes.htm res/filetypes.ini res/protect.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/geminor)

# The manual page and the Debian changelog are installed compressed as Debian wants them: gzip at its
# strongest and without a time stamp, so that two builds of one source give the same bytes.
find_program(GEMINOR_GZIP gzip REQUIRED)
set(GEMINOR_PACKAGE_DIR "${CMAKE_BINARY_DIR}/package")
set(compressed "")
foreach(source res/geminor.1 res/debian/changelog)
  get_filename_component(name "${source}" NAME)
  add_custom_command(OUTPUT "${GEMINOR_PACKAGE_DIR}/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/${source}" "${GEMINOR_PACKAGE_DIR}/${name}"
    COMMAND ${GEMINOR_GZIP} -9nf "${GEMINOR_PACKAGE_DIR}/${name}"
    DEPENDS "${PROJECT_SOURCE_DIR}/${source}" VERBATIM)
  list(APPEND compressed "${GEMINOR_PACKAGE_DIR}/${name}.gz")
endforeach()
add_custom_target(geminor_compressed_docs ALL DEPENDS ${compressed})
# Debian looks for these under the package's own name, whatever the project calls itself.
set(GEMINOR_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/geminor")
install(FILES "${GEMINOR_PACKAGE_DIR}/geminor.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${GEMINOR_PACKAGE_DIR}/changelog.gz" res/debian/copyright DESTINATION ${GEMINOR_DOC_DIR})
install(FILES res/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME geminor)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "geminor")
set(CPACK_PACKAGE_VENDOR "Velquist Software")
set(CPACK_PACKAGE_CONTACT "Geminor <bugs@geminor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finds duplicate files by name, size, date and content")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Geminor finds duplicate files. A search is a project: the folders to scan
and to leave out, file-name masks, size, date and attribute filters, and
which properties make two files duplicates (name, size, last-write time,
content by CRC32, MD5, Adler-32 or SHA-1).

The results show the groups of duplicates. Marked files can be deleted,
moved to the trash or to another folder, put into a ZIP archive or renamed;
the program checks that each is still the file the scan saw, and asks
before it would remove every copy of a group. Reports are written as HTML,
CSV or XML, and an XML report can be read back.

A project can also be scanned from the command line without a display, for
example from cron: geminor -project:scan.gmr -csv:report.csv -exit.

The program's texts are in Simplified Chinese.]])
set(CPACK_PACKAGE_INSTALL_DIRECTORY "geminor")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The packaged program is stripped; the one in the build folder keeps its symbols for debugging and profiling.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The libraries the program links are found by dpkg-shlibdeps. What it loads at run time comes with them: the xcb
# and offscreen platforms and the JPEG image format with libqt6gui6 (PNG and BMP are built into it), the printing
# through CUPS with libqt6printsupport6. GIO (the trash, the desktop's opener), which the program loads by its
# name, comes with no library it links: the package depends on the one that holds it where the package is built
# (libglib2.0-0 on Debian). The Wayland platform is not needed (Qt falls back to X11 through XWayland) but gives a
# Wayland desktop its native windows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
find_program(GEMINOR_DPKG_QUERY dpkg-query)
if(GEMINOR_DPKG_QUERY)
  execute_process(COMMAND "${GEMINOR_DPKG_QUERY}" -S "${GIO_LIBDIR}/libgio-2.0.so.0" OUTPUT_VARIABLE gio_owner
                  RESULT_VARIABLE gio_owner_found ERROR_QUIET)
  if(gio_owner_found EQUAL 0)
    # "libglib2.0-0:amd64: /usr/lib/.../libgio-2.0.so.0": the package's name, without its architecture.
    string(REGEX REPLACE "[:,].*" "" gio_owner "${gio_owner}")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${gio_owner}")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wqy-microhei, xdg-utils, qt6-wayland")
include(CPack)
