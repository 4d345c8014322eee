# Checks that every C++ source of the project is formatted as .clang-format says.
# Run as: cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P check_format.cmake
if(NOT SOURCE_DIR OR NOT CLANG_FORMAT)
    message(FATAL_ERROR "SOURCE_DIR and CLANG_FORMAT must be set")
endif()
set(sources "")
foreach(folder app cli host tests tools)
    file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
endforeach()
# Files written by tools, and the layer check's deliberately faulty sources, are not ours to format.
list(FILTER sources EXCLUDE REGEX "/tests/layers/against/|/tests/fuzz/corpus/|/tests/fuzz/findings/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n]*: error: [^\n]*" lines "${errors}")
    list(LENGTH lines count)
    list(SUBLIST lines 0 40 shown)
    list(JOIN shown "\n  " text)
    message(FATAL_ERROR "${count} places are not formatted as .clang-format says (clang-format -i fixes them):\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources are formatted as .clang-format says")
