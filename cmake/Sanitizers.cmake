# Sanitizer and fuzzing builds.
#   -DTAVREL_SANITIZE=address,undefined   memory errors, leaks and undefined behaviour
#   -DTAVREL_SANITIZE=thread              data races (the thread tests)
#   -DTAVREL_BUILD_FUZZ=ON                libFuzzer targets in fuzz/ (clang, with address)
# Every target of the project is compiled with the same flags, JUCE's module sources
# included, so that reports inside the framework carry stacks and TSan sees all atomics.

set(TAVREL_SANITIZE "" CACHE STRING "Comma-separated sanitizers: address, undefined, thread")
option(TAVREL_BUILD_FUZZ "Build the libFuzzer targets (needs clang and TAVREL_SANITIZE=address...)" OFF)

if(TAVREL_SANITIZE STREQUAL "")
    if(TAVREL_BUILD_FUZZ)
        message(FATAL_ERROR "TAVREL_BUILD_FUZZ needs TAVREL_SANITIZE (for example address,undefined)")
    endif()
    return()
endif()

string(REPLACE "," ";" tavrel_sanitizers "${TAVREL_SANITIZE}")
foreach(sanitizer IN LISTS tavrel_sanitizers)
    if(NOT sanitizer MATCHES "^(address|undefined|thread)$")
        message(FATAL_ERROR "Unknown sanitizer '${sanitizer}' in TAVREL_SANITIZE")
    endif()
endforeach()
if("thread" IN_LIST tavrel_sanitizers AND "address" IN_LIST tavrel_sanitizers)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
endif()

set(tavrel_sanitize_flags -fsanitize=${TAVREL_SANITIZE} -fno-omit-frame-pointer)
if("undefined" IN_LIST tavrel_sanitizers)
    # A report ends the process, so a finding fails its test instead of scrolling past.
    list(APPEND tavrel_sanitize_flags -fno-sanitize-recover=undefined)
endif()

# Light optimisation keeps the suite quick and the stacks readable; line tables are
# all the reports need and keep the framework's compile times low.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(tavrel_sanitize_debug -gline-tables-only)
else()
    set(tavrel_sanitize_debug -g1)
endif()

set(tavrel_coverage_flags "")
if(TAVREL_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TAVREL_BUILD_FUZZ needs clang (libFuzzer)")
    endif()
    if(NOT "address" IN_LIST tavrel_sanitizers)
        message(FATAL_ERROR "TAVREL_BUILD_FUZZ needs TAVREL_SANITIZE to hold address")
    endif()
    # Coverage feedback for the fuzzers; the hooks are no-ops in the other executables.
    set(tavrel_coverage_flags -fsanitize=fuzzer-no-link)
endif()

# Test helpers that would otherwise replace malloc or new use the sanitizers' hooks.
add_compile_definitions(TAVREL_SANITIZED=1)
add_compile_options(${tavrel_sanitize_flags} ${tavrel_coverage_flags} -O1 ${tavrel_sanitize_debug})
add_link_options(${tavrel_sanitize_flags})

# The build type must not add JUCE's -O3 (it does so for Release only).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    message(WARNING "Sanitizer builds are meant for CMAKE_BUILD_TYPE=RelWithDebInfo; Release adds -O3")
endif()
