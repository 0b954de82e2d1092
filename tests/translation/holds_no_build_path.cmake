# Fails when the program PROGRAM holds the folder of the engine module MODULE
# that the build made, as a fallback to load code from; and when the one
# place it names, relative to itself, is not where the build put MODULE: the
# build tree is laid out as the program is installed, so that the program
# started from it finds its module the same way.
get_filename_component(module_folder "${MODULE}" DIRECTORY)
file(STRINGS "${PROGRAM}" found REGEX "libvardelle_web_engine")
foreach(text IN LISTS found)
    string(FIND "${text}" "${module_folder}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} holds the build tree's module path: ${text}")
    endif()
endforeach()
# A printable byte that happens to lie before the path in the program's data
# reads as part of it: the path is what starts at its first "../".
file(STRINGS "${PROGRAM}" installed REGEX "\\.\\./.*/vardelle/libvardelle_web_engine")
if(NOT installed)
    message(FATAL_ERROR "${PROGRAM} does not name the installed module")
endif()
list(GET installed 0 installed_text)
string(REGEX MATCH "\\.\\./.*" relative_module "${installed_text}")
get_filename_component(program_folder "${PROGRAM}" DIRECTORY)
get_filename_component(found_module "${program_folder}/${relative_module}" ABSOLUTE)
get_filename_component(built_module "${MODULE}" ABSOLUTE)
if(NOT found_module STREQUAL built_module)
    message(FATAL_ERROR "${PROGRAM} looks for its module at ${found_module}; the build made ${built_module}")
endif()
