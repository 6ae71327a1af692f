# Fails when a file in the given folders includes a header it must not reach: anything
# from the editor on the engine's side of the build, anything of the engine above dsp/
# from dsp/.
#   cmake -DSOURCE_DIR=<checkout> -DFOLDERS="engine;tools;..." -DFORBIDDEN=editor/
#         [-DALLOWED=engine/dsp/] -P CheckEngineIncludes.cmake
# FORBIDDEN and ALLOWED are regular expressions for the start of an include's path.

set(offences "")
set(count 0)
foreach(folder IN LISTS FOLDERS)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
        message(FATAL_ERROR "no folder '${folder}' in '${SOURCE_DIR}'")
    endif()
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        math(EXPR count "${count} + 1")
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?${FORBIDDEN}")
        foreach(line IN LISTS includes)
            if(ALLOWED AND line MATCHES "[<\"]([^>\"]*/)?${ALLOWED}")
                continue()
            endif()
            string(APPEND offences "\n  ${file}: ${line}")
        endforeach()
    endforeach()
endforeach()

if(count EQUAL 0)
    message(FATAL_ERROR "no sources found in ${FOLDERS}")
endif()
if(offences)
    message(FATAL_ERROR "includes of ${FORBIDDEN} that these folders must not reach:${offences}")
endif()
message(STATUS "${count} files in ${FOLDERS} include nothing of ${FORBIDDEN}")
