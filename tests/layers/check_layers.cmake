# Checks that the includes of app/ run one way, down the layers. A room is a folder of app/; a
# screen folder (ui/) may be a room of its own where it sits higher than its folder's logic:
#
#   entry                                  the shell and the application object
#   hydro library report trimming vessel3d the subsystems' features and screens (never each other);
#   workspace/ui                           the survey form, which holds the deductibles worksheet
#   tanks/ui                               the tank tables dialog, the deductibles worksheet
#   workspace                              the survey model, its file, the particulars store
#   calculation                            the pure calculation over a snapshot of the job
#   tanks                                  tank tables, their import, the worksheet's arithmetic
#   formats                                the readers of workbooks and PDF pages, table words
#   common                                 numbers, texts, errors, the text field, the widget kit
#
# A room may include its own files and those of any layer below it; code outside a ui/ folder
# never includes a ui/ header. One include is allowed against that: the exported entry function of
# app.so (entry/app_entry.cpp) builds the application object, whose header is a screen's.
# Run as: cmake -DAPP_DIR=<app folder> -P check_layers.cmake
if(NOT APP_DIR)
    message(FATAL_ERROR "APP_DIR is not set")
endif()

set(layer_common 0)
set(layer_formats 1)
set(layer_tanks 2)
set(layer_calculation 3)
set(layer_workspace 4)
set(layer_tanks/ui 5)
set(layer_workspace/ui 6)
set(layer_hydro 6)
set(layer_library 6)
set(layer_report 6)
set(layer_trimming 6)
set(layer_vessel3d 6)
set(layer_entry 7)

# The room of a path: its first folder and ui/ below it when that is a room of its own.
function(room_of path out)
    string(REGEX MATCH "^[^/]+" top "${path}")
    if(path MATCHES "^[^/]+/ui/" AND DEFINED layer_${top}/ui)
        set(${out} "${top}/ui" PARENT_SCOPE)
    else()
        set(${out} "${top}" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${APP_DIR} ${APP_DIR}/*.h ${APP_DIR}/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
    room_of("${source}" from)
    if(NOT DEFINED layer_${from})
        list(APPEND faults "${source}: the folder ${from} has no layer")
        continue()
    endif()
    file(STRINGS ${APP_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z0-9_]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
        room_of("${target}" to)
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
