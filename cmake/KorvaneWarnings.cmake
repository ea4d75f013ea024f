# Compiler flags shared by every target of the project.
add_library(korvane_flags INTERFACE)
target_compile_options(korvane_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
if(KORVANE_WERROR)
    target_compile_options(korvane_flags INTERFACE -Werror)
endif()
# What every program linking an instrumented runtime needs at its link, the installed runtime's users too.
set(KORVANE_SANITIZER_LINK_OPTIONS)
# ThreadSanitizer cannot share a process with AddressSanitizer.
if(KORVANE_TSAN AND (KORVANE_SANITIZE OR KORVANE_FUZZ))
    message(FATAL_ERROR "KORVANE_TSAN excludes KORVANE_SANITIZE and KORVANE_FUZZ")
endif()
if(KORVANE_FUZZ)
    # The runtime is instrumented too, so the fuzzers are guided by the coverage of the code they test.
    target_compile_options(korvane_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer)
    set(KORVANE_SANITIZER_LINK_OPTIONS -fsanitize=address,undefined)
elseif(KORVANE_SANITIZE)
    target_compile_options(korvane_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                                   -fno-omit-frame-pointer)
    set(KORVANE_SANITIZER_LINK_OPTIONS -fsanitize=address,undefined)
elseif(KORVANE_TSAN)
    target_compile_options(korvane_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    set(KORVANE_SANITIZER_LINK_OPTIONS -fsanitize=thread)
endif()
target_link_options(korvane_flags INTERFACE ${KORVANE_SANITIZER_LINK_OPTIONS})
# Release builds are hardened as Debian hardens its packages: memory and string functions checked where the
# compiler knows the sizes, and the programs' relocations resolved and made read-only at start.
if(NOT KORVANE_SANITIZE AND NOT KORVANE_FUZZ AND NOT KORVANE_TSAN)
    target_compile_options(korvane_flags INTERFACE $<$<CONFIG:Release>:-D_FORTIFY_SOURCE=2>)
    target_link_options(korvane_flags INTERFACE $<$<CONFIG:Release>:LINKER:-z,relro,-z,now>)
endif()

# korvane_subsystem(<name> [DEPS ...]) builds runtime/<folder> into the static library korvane_<name>
# from every source in the folder.
function(korvane_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES" ${ARGN})
    if(NOT DEFINED ARG_SOURCES AND NOT "SOURCES" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(ARG_SOURCES)
        add_library(korvane_${name} STATIC ${ARG_SOURCES})
        target_include_directories(korvane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/runtime)
        target_link_libraries(korvane_${name} PUBLIC korvane_flags ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        # Kept for the installed library, which is made of every folder's objects.
        set_property(GLOBAL APPEND PROPERTY KORVANE_SUBSYSTEMS korvane_${name})
        set_property(GLOBAL APPEND PROPERTY KORVANE_SUBSYSTEM_DEPS ${ARG_PRIVATE_DEPS})
    else()  # headers only, so far
        add_library(korvane_${name} INTERFACE)
        target_include_directories(korvane_${name} INTERFACE ${PROJECT_SOURCE_DIR}/runtime)
        target_link_libraries(korvane_${name} INTERFACE korvane_flags ${ARG_DEPS})
    endif()
endfunction()
