# Fails when the program PROGRAM holds the folder of the engine module MODULE
# that the build made, as a fallback to load code from.
get_filename_component(module_folder "${MODULE}" DIRECTORY)
file(STRINGS "${PROGRAM}" found REGEX "libvardelle_web_engine")
foreach(text IN LISTS found)
    string(FIND "${text}" "${module_folder}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} holds the build tree's module path: ${text}")
    endif()
endforeach()
file(STRINGS "${PROGRAM}" installed REGEX "^\\.\\./.*/vardelle/libvardelle_web_engine")
if(NOT installed)
    message(FATAL_ERROR "${PROGRAM} does not name the installed module")
endif()
