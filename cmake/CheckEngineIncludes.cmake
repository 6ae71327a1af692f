# Fails when a file in the engine includes anything from the editor.
#   cmake -DENGINE_DIR=<engine folder> -P CheckEngineIncludes.cmake

if(NOT IS_DIRECTORY "${ENGINE_DIR}")
    message(FATAL_ERROR "no engine folder at '${ENGINE_DIR}'")
endif()

file(GLOB_RECURSE engine_files "${ENGINE_DIR}/*")
set(offences "")
foreach(file IN LISTS engine_files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?editor/")
    foreach(line IN LISTS includes)
        string(APPEND offences "\n  ${file}: ${line}")
    endforeach()
endforeach()

list(LENGTH engine_files count)
if(count EQUAL 0)
    message(FATAL_ERROR "no files in '${ENGINE_DIR}'")
endif()
if(offences)
    message(FATAL_ERROR "the engine includes editor headers:${offences}")
endif()
message(STATUS "${count} engine files include nothing from the editor")
