# Checks that the includes of app/ run one way, down the layers:
#
#   entry                                  the shell and the application object
#   hydro  report  trimming  vessel3d      the subsystems' features and screens (never each other)
#   workspace                              the survey job, its file, the particulars store
#   calculation                            the pure calculation over a snapshot of the job
#   common                                 numbers, texts, errors, the text field, the table of texts
#
# A folder may include its own files and those of any layer below it; code outside a ui/ folder
# never includes a ui/ header. One include is allowed against that: the exported entry function of
# app.so (entry/app_entry.cpp) builds the application object, whose header is a screen's.
# Run as: cmake -DAPP_DIR=<app folder> -P check_layers.cmake
if(NOT APP_DIR)
    message(FATAL_ERROR "APP_DIR is not set")
endif()

set(layer_common 0)
set(layer_calculation 1)
set(layer_workspace 2)
set(layer_hydro 3)
set(layer_report 3)
set(layer_trimming 3)
set(layer_vessel3d 3)
set(layer_entry 4)

file(GLOB_RECURSE sources RELATIVE ${APP_DIR} ${APP_DIR}/*.h ${APP_DIR}/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" from "${source}")
    if(NOT DEFINED layer_${from})
        list(APPEND faults "${source}: the folder ${from} has no layer")
        continue()
    endif()
    file(STRINGS ${APP_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z0-9_]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
        string(REGEX MATCH "^[^/]+" to "${target}")
        if(NOT source MATCHES "/ui/" AND target MATCHES "/ui/"
            AND NOT (source STREQUAL "entry/app_entry.cpp" AND target STREQUAL "entry/ui/keltora_app.h"))
            list(APPEND faults "${source} includes the screen header ${target}")
        endif()
        if(to STREQUAL from)
            continue()
        endif()
        if(NOT DEFINED layer_${to})
            list(APPEND faults "${source} includes ${target} from a folder with no layer")
        elseif(NOT layer_${to} LESS layer_${from})
            list(APPEND faults "${source} (${from}) includes ${target} (${to}), which is not below it")
        endif()
    endforeach()
endforeach()

list(LENGTH sources count)
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes that run against the layers:\n  ${text}")
endif()
message(STATUS "${count} files of app/ include only their own folder and the layers below it")
