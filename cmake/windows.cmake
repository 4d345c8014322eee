# The Windows programs' resources: keltora.exe and keltora-cli.exe carry the program's icon and
# version. The icon file is made on the build machine from the logo by tools/icons (make_icons,
# then make_ico), which a cross build cannot run itself: tools/windows/build.sh makes it and names
# it in KELTORA_WINDOWS_ICON.
set(KELTORA_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico) the Windows programs carry")
if(KELTORA_WINDOWS_ICON)
    if(NOT EXISTS "${KELTORA_WINDOWS_ICON}")
        message(FATAL_ERROR "KELTORA_WINDOWS_ICON names ${KELTORA_WINDOWS_ICON}, which does not exist")
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/keltora.rc.in ${CMAKE_BINARY_DIR}/keltora.rc @ONLY)
    set_source_files_properties(${CMAKE_BINARY_DIR}/keltora.rc PROPERTIES OBJECT_DEPENDS "${KELTORA_WINDOWS_ICON}")
    target_sources(keltora PRIVATE ${CMAKE_BINARY_DIR}/keltora.rc)
    target_sources(keltora-cli PRIVATE ${CMAKE_BINARY_DIR}/keltora.rc)
else()
    message(STATUS "KELTORA_WINDOWS_ICON not set: the Windows programs are built without their icon")
endif()
