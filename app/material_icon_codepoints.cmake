# Turns the icon font package's codepoint list (SCSS map lines such as
#     "search": e8b6,
# ) into C++ initialisers {"search", 0xe8b6}, for material_icons.cpp.
# Usage: cmake -DINPUT=<_variables.scss> -DOUTPUT=<file.inc> -P material_icon_codepoints.cmake
file(STRINGS "${INPUT}" lines REGEX "^[ \t]+\"[a-z0-9_]+\": [0-9a-f]+,?$")
set(entries "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]+\"([a-z0-9_]+)\": ([0-9a-f]+),?$" "{\"\\1\", 0x\\2},\n" entry "${line}")
    string(APPEND entries "${entry}")
endforeach()
if(entries STREQUAL "")
    message(FATAL_ERROR "no icon codepoints found in ${INPUT}")
endif()
file(WRITE "${OUTPUT}.tmp" "${entries}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
