# Merges override tables into a language's base string table. Included by
# make_pack.cmake, or run with cmake -P to write the merged table alone:
#   STRINGS    the base table of the language
#   OVERRIDES  override tables separated by '|' (a ';' would split the argument
#              on its way through a custom command), applied in order: an entry
#              replaces the entry of the same id of the base table or of an
#              earlier override
#   OUTPUT     (cmake -P only) the merged table; replaced only when it changes
# An override may only replace an id that the base table has, so a typo in an
# id cannot slip a stray entry into a pack.
cmake_minimum_required(VERSION 3.25)

# Works on the raw text: the tables hold ';', '\' and '[' in their texts, which
# CMake's list and regex replacement rules would otherwise mangle.
function(orvane_merge_strings base_file override_files out_var)
    file(READ "${base_file}" table)
    # A leading newline lets the first line match like every other.
    set(table "\n${table}")
    string(REPLACE "|" ";" override_files "${override_files}")
    foreach(file IN LISTS override_files)
        file(READ "${file}" overrides)
        string(REGEX MATCHALL "(^|\n)[0-9]+=" heads "${overrides}")
        foreach(head IN LISTS heads)
            string(REGEX MATCH "[0-9]+" id "${head}")
            string(REGEX MATCH "\n${id}=" found "${table}")
            if(NOT found)
                message(FATAL_ERROR "merge_strings: ${file} replaces ${id}, which ${base_file} lacks")
            endif()
            string(REGEX REPLACE "\n${id}=[^\n]*" "" table "${table}")
        endforeach()
        if(NOT table MATCHES "\n$")
            string(APPEND table "\n")
        endif()
        string(APPEND table "${overrides}")
    endforeach()
    string(SUBSTRING "${table}" 1 -1 table)
    set(${out_var} "${table}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    foreach(var STRINGS OUTPUT)
        if(NOT DEFINED ${var})
            message(FATAL_ERROR "merge_strings.cmake: ${var} is not set")
        endif()
    endforeach()
    orvane_merge_strings("${STRINGS}" "${OVERRIDES}" merged)
    get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
    file(MAKE_DIRECTORY "${out_dir}")
    file(WRITE "${OUTPUT}.new" "${merged}")
    file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${OUTPUT}.new")
endif()
