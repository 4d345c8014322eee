# The installed program and its Debian package.
#
#   <prefix>/lib/keltora/keltora, keltora-cli        the programs, beside their data/
#   <prefix>/lib/keltora/data/app.so, data/assets/    what the host loads and the assets
#   <prefix>/lib/keltora/data/pdf_text.so             the PDF reader both programs load when they read a PDF
#   <prefix>/lib/keltora/data/cli_report.so           keltora-cli's report command, loaded when it runs
#   <prefix>/lib/keltora/data/cli_library.so          keltora-cli's library command, loaded when it runs
#   <prefix>/bin/keltora, bin/keltora-cli             relative symbolic links onto the PATH (both
#                                                     programs find data/ beside their real path)
#   <prefix>/share/applications, icons/hicolor, mime/packages, metainfo   the desktop integration
#   <prefix>/share/doc/keltora/copyright, licenses/   the machine-readable copyright file and the
#                                                     full texts of the open-source licences
#
# cmake --install build --prefix /tmp/k    installs into a folder
# cpack --config build/CPackConfig.cmake   builds the .deb (DEB generator, dependencies by dpkg-shlibdeps)

set(KELTORA_INSTALL_DIR lib/keltora)
set(KELTORA_APP_ID com.corvanta.Keltora)
set(KELTORA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(KELTORA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS keltora keltora-cli RUNTIME DESTINATION ${KELTORA_INSTALL_DIR} COMPONENT keltora)
install(TARGETS app pdf_text cli_report LIBRARY DESTINATION ${KELTORA_INSTALL_DIR}/data COMPONENT keltora)
if(TARGET cli_library)
    install(TARGETS cli_library LIBRARY DESTINATION ${KELTORA_INSTALL_DIR}/data COMPONENT keltora)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${KELTORA_INSTALL_DIR}/data/assets COMPONENT keltora)

# The links are made in the build tree and installed as links (install keeps symbolic links).
set(KELTORA_LINK_DIR ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${KELTORA_LINK_DIR})
foreach(program keltora keltora-cli)
    file(CREATE_LINK ../${KELTORA_INSTALL_DIR}/${program} ${KELTORA_LINK_DIR}/${program} SYMBOLIC)
    install(FILES ${KELTORA_LINK_DIR}/${program} DESTINATION bin COMPONENT keltora)
endforeach()

# The icons in the hicolor sizes, made from the logo by our own small tool.
add_executable(make_icons ${CMAKE_SOURCE_DIR}/tools/icons/make_icons.cpp)
target_link_libraries(make_icons PRIVATE Qt6::Gui)
target_compile_options(make_icons PRIVATE -Wall -Wextra)
set(KELTORA_LOGO ${CMAKE_SOURCE_DIR}/assets/logo/keltora_logo.png.PNG)
set(KELTORA_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(KELTORA_ICONS)
foreach(size ${KELTORA_ICON_SIZES})
    list(APPEND KELTORA_ICONS ${KELTORA_ICON_DIR}/${size}x${size}/apps/keltora.png)
endforeach()
add_custom_command(OUTPUT ${KELTORA_ICONS}
    # A sanitized build runs the tool too; what Qt keeps until exit is not a leak of ours.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
        $<TARGET_FILE:make_icons> ${KELTORA_LOGO} ${KELTORA_ICON_DIR} keltora ${KELTORA_ICON_SIZES}
    DEPENDS make_icons ${KELTORA_LOGO}
    COMMENT "Making the hicolor icons from the logo")
add_custom_target(keltora_icons ALL DEPENDS ${KELTORA_ICONS})
foreach(size ${KELTORA_ICON_SIZES})
    set(icon ${KELTORA_ICON_DIR}/${size}x${size}/apps/keltora.png)
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT keltora)
    # The survey files show the same emblem.
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/mimetypes
        RENAME application-x-keltora-survey.png COMPONENT keltora)
endforeach()

install(FILES ${KELTORA_PACKAGING_DIR}/keltora.desktop DESTINATION share/applications COMPONENT keltora)
install(FILES ${KELTORA_PACKAGING_DIR}/keltora-mime.xml DESTINATION share/mime/packages RENAME keltora.xml
    COMPONENT keltora)
install(FILES ${KELTORA_PACKAGING_DIR}/${KELTORA_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT keltora)
install(FILES ${KELTORA_PACKAGING_DIR}/copyright DESTINATION share/doc/keltora COMPONENT keltora)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/legal/licenses/ DESTINATION share/doc/keltora/licenses COMPONENT keltora)

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; what Qt loads at run
# time (the platform plug-ins, the image formats, Mesa's drivers for the 3D view) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keltora)
set(CPACK_PACKAGE_VENDOR Corvanta)
set(CPACK_PACKAGE_CONTACT "Corvanta <support@corvanta.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Marine draught surveys: cargo weight from draught readings")
set(CPACK_PACKAGE_DESCRIPTION
    "Keltora corrects the draught readings of an initial and a final survey to the perpendiculars,
reads the vessel's hydrostatic table, applies the trim, list and density corrections and gives
the weight of cargo loaded or discharged. It makes PDF reports, plans the final trimming and
shows the vessel in 3D. keltora-cli calculates survey files without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plug-ins Qt loads at run time, which dpkg-shlibdeps cannot see: the platform, the image formats,
# and the vessel library's SQLite driver; a team's PostgreSQL driver is recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, libgl1-mesa-dri, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme, libqt6sql6-psql")
include(CPack)
