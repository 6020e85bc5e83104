# Build conventions shared by every folder: warnings, sanitizers, shared-library
# hygiene, plug-ins, tests, fuzz harnesses and the format check.
include_guard(GLOBAL)

set(ORVANE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(ORVANE_ROOT ${ORVANE_ROOT} ABSOLUTE)

if(ORVANE_SANITIZE)
    add_compile_options(-fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${ORVANE_SANITIZE})
endif()
if(ORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ORVANE_FUZZ needs clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(ORVANE_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Wcast-qual -Wundef
    -Wimplicit-fallthrough -Wmissing-declarations)
set(ORVANE_CXX_WARNINGS -Wnon-virtual-dtor -Woverloaded-virtual)

# Strict warnings on a target of ours (not on third-party code).
function(orvane_warnings target)
    target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS}
        $<$<COMPILE_LANGUAGE:CXX>:${ORVANE_CXX_WARNINGS}>)
    if(ORVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A C-ABI shared library: hidden by default, exports marked explicitly,
# versioned, and refusing to link with unresolved symbols.
function(orvane_shared_library name)
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    install(TARGETS ${name} LIBRARY DESTINATION .)
    # clang does not link the sanitizer runtime into shared objects, so the
    # check would fail on the runtime's own symbols there.
    if(NOT (ORVANE_SANITIZE OR ORVANE_FUZZ) OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    orvane_warnings(${name})
endfunction()

# Code that ends up in a plug-in. GCC marks the static locals of inline
# functions (the standard library's digit tables among them) STB_GNU_UNIQUE,
# and the loader never unmaps a module that has such a symbol: dlclose would
# keep the plug-in, with all its state, mapped for the life of the process.
function(orvane_plugin_code target)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# A protocol plug-in: loaded by path from dist/Lib, no "lib" prefix, no soname games.
function(orvane_plugin name)
    add_library(${name} MODULE ${ARGN})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${ORVANE_DIST_DIR}/Lib
        BUILD_RPATH "$ORIGIN/.."
        INSTALL_RPATH "$ORIGIN/..")
    orvane_plugin_code(${name})
    install(TARGETS ${name} LIBRARY DESTINATION Lib)
    if(NOT (ORVANE_SANITIZE OR ORVANE_FUZZ) OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    orvane_warnings(${name})
endfunction()

# orvane_add_test(NAME n SOURCES ... [LIBS ...] [NETNS] [NO_GTEST_MAIN]
#                 [WORKING_DIRECTORY d] [LABELS ...] [ENVIRONMENT ...] [TIMEOUT s])
# NETNS runs the test in a fresh network namespace with only loopback up, so
# nothing it sends (broadcasts included) can leave the machine.
function(orvane_add_test)
    cmake_parse_arguments(T "NETNS;NO_GTEST_MAIN" "NAME;WORKING_DIRECTORY;TIMEOUT"
        "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(T_NO_GTEST_MAIN)
        target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
    else()
        target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
    endif()
    target_include_directories(${T_NAME} PRIVATE ${ORVANE_ROOT}/tests/support)
    orvane_warnings(${T_NAME})
    set(cmd $<TARGET_FILE:${T_NAME}>)
    if(T_NETNS)
        set(cmd ${ORVANE_ROOT}/tests/support/in-netns ${cmd})
        list(APPEND T_LABELS netns)
    endif()
    if(NOT T_WORKING_DIRECTORY)
        set(T_WORKING_DIRECTORY ${ORVANE_DIST_DIR})
    endif()
    add_test(NAME ${T_NAME} COMMAND ${cmd} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if(T_ENVIRONMENT)
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
endfunction()

# orvane_add_fuzzer(NAME n SOURCES harness.cpp ... [LIBS ...] CORPUS dir)
# Every build gets <n>_replay, which runs the harness over the committed corpus
# as an ordinary test; a fuzz build (clang, ORVANE_FUZZ) also gets the libFuzzer
# binary <n>.
function(orvane_add_fuzzer)
    cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(${F_NAME}_replay ${F_SOURCES} ${ORVANE_ROOT}/tests/fuzz/replay_main.cpp)
    set_target_properties(${F_NAME}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS})
    orvane_warnings(${F_NAME}_replay)
    add_test(NAME ${F_NAME}_replay COMMAND $<TARGET_FILE:${F_NAME}_replay> ${F_CORPUS}
        WORKING_DIRECTORY ${ORVANE_DIST_DIR})
    set_tests_properties(${F_NAME}_replay PROPERTIES LABELS fuzz-replay TIMEOUT 300)
    if(ORVANE_FUZZ)
        add_executable(${F_NAME} ${F_SOURCES})
        set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
        target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
        target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
        if(NOT TARGET fuzzers)
            add_custom_target(fuzzers)
        endif()
        add_dependencies(fuzzers ${F_NAME})
    endif()
endfunction()

function(orvane_add_format_check)
    find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
    if(NOT CLANG_FORMAT)
        return()
    endif()
    add_custom_target(format-check
        COMMAND ${ORVANE_ROOT}/cmake/format.sh --check ${CLANG_FORMAT}
        WORKING_DIRECTORY ${ORVANE_ROOT} VERBATIM)
    add_custom_target(format
        COMMAND ${ORVANE_ROOT}/cmake/format.sh --fix ${CLANG_FORMAT}
        WORKING_DIRECTORY ${ORVANE_ROOT} VERBATIM)
    if(ORVANE_BUILD_TESTS)
        add_test(NAME format COMMAND ${ORVANE_ROOT}/cmake/format.sh --check ${CLANG_FORMAT}
            WORKING_DIRECTORY ${ORVANE_ROOT})
        set_tests_properties(format PROPERTIES LABELS format)
    endif()
endfunction()
