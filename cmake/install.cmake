# `make install` and `make package`: the program, its desktop entry, icons, file type,
# AppStream metainfo, manual page, copyright file and changelog, and a Debian package of the
# same files (CPack).
# The program keeps its pictures and help compiled in; the folder share/gruss-atelier/ of the
# prefix is where it looks for shared files an administrator adds (base/data_folders.h).
include(GNUInstallDirs)

set(GAT_APP_ID "example.oskavel.GrussAtelier")
set(GAT_LAYOUT_MIME "application/x-gruss-atelier-layout")
set(GAT_LAYOUT_ICON "application-x-gruss-atelier-layout")
set(GAT_DESKTOP_DIR "${CMAKE_SOURCE_DIR}/resources/desktop")
set(GAT_GENERATED "${CMAKE_BINARY_DIR}/desktop")

configure_file(${GAT_DESKTOP_DIR}/gruss-atelier.desktop.in ${GAT_GENERATED}/${GAT_APP_ID}.desktop @ONLY)
configure_file(${GAT_DESKTOP_DIR}/gruss-atelier-mime.xml.in ${GAT_GENERATED}/gruss-atelier.xml @ONLY)
configure_file(${GAT_DESKTOP_DIR}/gruss-atelier.metainfo.xml.in ${GAT_GENERATED}/${GAT_APP_ID}.metainfo.xml @ONLY)
configure_file(${GAT_DESKTOP_DIR}/gruss-atelier.1.in ${GAT_GENERATED}/gruss-atelier.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${GAT_GENERATED}/changelog @ONLY)

# The manual page and the changelog are installed compressed, as Debian's policy asks: gzip -9n,
# no name or time inside, so the same sources give the same bytes.
find_program(GAT_GZIP gzip REQUIRED)
foreach(plain gruss-atelier.1 changelog)
  add_custom_command(OUTPUT ${GAT_GENERATED}/${plain}.gz
    COMMAND ${GAT_GZIP} -9n -c ${GAT_GENERATED}/${plain} > ${GAT_GENERATED}/${plain}.gz.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${GAT_GENERATED}/${plain}.gz.tmp ${GAT_GENERATED}/${plain}.gz
    DEPENDS ${GAT_GENERATED}/${plain}
    COMMENT "Compressing ${plain}")
endforeach()
add_custom_target(gat_compressed_docs ALL DEPENDS ${GAT_GENERATED}/gruss-atelier.1.gz ${GAT_GENERATED}/changelog.gz)

# The icons are drawn by a small program of ours, as SVG and as PNG in every hicolor size.
add_executable(make_icons ${CMAKE_SOURCE_DIR}/resources/icons/make_icons.cpp)
target_link_libraries(make_icons PRIVATE Qt6::Gui)
set(GAT_ICON_STAMP ${GAT_GENERATED}/icons.stamp)
add_custom_command(OUTPUT ${GAT_ICON_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:make_icons> ${GAT_GENERATED}/icons ${GAT_APP_ID} ${GAT_LAYOUT_ICON}
  COMMAND ${CMAKE_COMMAND} -E touch ${GAT_ICON_STAMP}
  DEPENDS make_icons
  COMMENT "Drawing the program's icons")
add_custom_target(gat_icons ALL DEPENDS ${GAT_ICON_STAMP})

install(TARGETS gruss-atelier RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Found by the program at ../libexec/gruss-atelier/ beside its own folder.
install(TARGETS gruss-atelier-scanners RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/gruss-atelier)
install(FILES ${GAT_GENERATED}/${GAT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GAT_GENERATED}/${GAT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GAT_GENERATED}/gruss-atelier.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${GAT_GENERATED}/gruss-atelier.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's copyright file (Debian's machine-readable format) and changelog.
set(GAT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/gruss-atelier)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${GAT_GENERATED}/changelog.gz DESTINATION ${GAT_DOC_DIR})
install(DIRECTORY ${GAT_GENERATED}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# `make package`: a Debian package; shlibdeps names the libraries the program links.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "gruss-atelier")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "R+M Oskavel <info@oskavel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Grußkarten, Einladungen und Umschläge gestalten und drucken")
set(CPACK_PACKAGE_DESCRIPTION "Designs and prints greeting cards, invitations, folded cards and\nmatching envelopes, with a German user interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the picture formats and the window plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libsane1, cups-daemon, fonts-liberation2, fonts-symbola")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installed files as a desktop reads them, and the installed program opening a layout.
add_test(NAME install_check
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/tests/install/karte.gal)
set_tests_properties(install_check PROPERTIES LABELS "install")
