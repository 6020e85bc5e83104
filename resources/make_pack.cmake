# Builds one language pack (run with cmake -P):
#   STRINGS    the string table of the language
#   OVERRIDES  optional override tables, applied in order over STRINGS
#              (merge_strings.cmake)
#   SKIN_DIR   optional folder with QVPNG/, QVGIF/ and ICON/ of the language
#   WORK_DIR   scratch folder of this pack
#   OUTPUT     the .rcc to write
#   RCC        the resource compiler
# The outputs are replaced only when their content changes, so the program that
# embeds the fallback pack is not rebuilt on every build.
cmake_minimum_required(VERSION 3.25)

foreach(var STRINGS WORK_DIR OUTPUT RCC)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "make_pack.cmake: ${var} is not set")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/merge_strings.cmake)
orvane_merge_strings("${STRINGS}" "${OVERRIDES}" table)

file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/strings.txt.new" "${table}")
file(COPY_FILE "${WORK_DIR}/strings.txt.new" "${WORK_DIR}/strings.txt" ONLY_IF_DIFFERENT)
file(REMOVE "${WORK_DIR}/strings.txt.new")

set(qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
string(APPEND qrc "    <file alias=\"strings.txt\">${WORK_DIR}/strings.txt</file>\n")
if(SKIN_DIR AND IS_DIRECTORY "${SKIN_DIR}")
    file(GLOB images RELATIVE "${SKIN_DIR}"
        "${SKIN_DIR}/QVPNG/*.png" "${SKIN_DIR}/QVGIF/*.gif" "${SKIN_DIR}/ICON/*.png")
    list(SORT images)
    foreach(image IN LISTS images)
        string(APPEND qrc "    <file alias=\"${image}\">${SKIN_DIR}/${image}</file>\n")
    endforeach()
endif()
string(APPEND qrc "</qresource>\n</RCC>\n")
file(WRITE "${WORK_DIR}/pack.qrc.new" "${qrc}")
file(COPY_FILE "${WORK_DIR}/pack.qrc.new" "${WORK_DIR}/pack.qrc" ONLY_IF_DIFFERENT)
file(REMOVE "${WORK_DIR}/pack.qrc.new")

# PNG and GIF data are compressed already; zlib keeps the table small and is read
# by every Qt build. Format 1 records no file times, so a redrawn but identical
# picture leaves the pack, and the program embedding it, untouched.
execute_process(
    COMMAND "${RCC}" --binary --format-version 1 --compress-algo zlib
            -o "${WORK_DIR}/pack.rcc.new" "${WORK_DIR}/pack.qrc"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_pack.cmake: rcc failed for ${WORK_DIR}/pack.qrc")
endif()
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(COPY_FILE "${WORK_DIR}/pack.rcc.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${WORK_DIR}/pack.rcc.new")
