# The installed runtime (install component dev): libkorvane, made of every runtime folder's objects (the
# folders' own libraries stay for the tree's tests), and libkorvane_entry; the headers korvane.h reaches;
# korvane.pc and the CMake package Korvane. Included from runtime/, where the third-party targets are seen.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(korvane_folders GLOBAL PROPERTY KORVANE_SUBSYSTEMS)
get_property(korvane_third_party GLOBAL PROPERTY KORVANE_SUBSYSTEM_DEPS)
list(REMOVE_ITEM korvane_folders korvane_entry)
list(REMOVE_DUPLICATES korvane_third_party)
set(korvane_objects)
foreach(folder IN LISTS korvane_folders)
    list(APPEND korvane_objects $<TARGET_OBJECTS:${folder}>)
endforeach()

# Static or shared as BUILD_SHARED_LIBS says. Before 1.0 each minor version may change the interface (the CMake
# package accepts only its own), so the shared library's name carries the minor version too.
add_library(korvane_runtime ${korvane_objects})
set(korvane_soversion ${PROJECT_VERSION_MAJOR})
if(PROJECT_VERSION_MAJOR EQUAL 0)
    set(korvane_soversion ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
endif()
set_target_properties(korvane_runtime PROPERTIES OUTPUT_NAME korvane EXPORT_NAME runtime VERSION ${PROJECT_VERSION}
                                                 SOVERSION ${korvane_soversion})
target_link_libraries(korvane_runtime PRIVATE $<BUILD_INTERFACE:korvane_flags> ${korvane_third_party})
target_link_options(korvane_runtime INTERFACE ${KORVANE_SANITIZER_LINK_OPTIONS})
target_compile_features(korvane_runtime INTERFACE cxx_std_20)
target_include_directories(korvane_runtime INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# The entry is static even beside a shared runtime: it is small, and a program links it once.
add_library(korvane_entry_library STATIC $<TARGET_OBJECTS:korvane_entry>)
set_target_properties(korvane_entry_library PROPERTIES OUTPUT_NAME korvane_entry EXPORT_NAME entry)
target_link_libraries(korvane_entry_library PUBLIC korvane_runtime)

install(TARGETS korvane_runtime korvane_entry_library EXPORT KorvaneTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)

# korvane_public_headers(<var> <root> <header>): the header and every header it reaches through its quoted
# includes (paths under root), found anew whenever one of them changes.
function(korvane_public_headers out root first)
    set(found ${first})
    set(pending ${first})
    while(pending)
        list(POP_FRONT pending header)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${root}/${header})
        file(STRINGS ${root}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
            if(NOT EXISTS ${root}/${included})
                message(FATAL_ERROR "${header} includes ${included}, which is not under ${root}")
            endif()
            if(NOT included IN_LIST found)
                list(APPEND found ${included})
                list(APPEND pending ${included})
            endif()
        endforeach()
    endwhile()
    list(SORT found)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Public are exactly the headers korvane.h reaches; the rest stay private. Installed, they include each other
# as <korvane/...>, so a game's include path gains only korvane/: folder names like base/ or core/ on it would
# let a game's own header of the same path stand in for ours.
korvane_public_headers(korvane_headers ${PROJECT_SOURCE_DIR}/runtime korvane.h)
foreach(header IN LISTS korvane_headers)
    file(READ ${PROJECT_SOURCE_DIR}/runtime/${header} text)
    string(REGEX REPLACE "(#[ \t]*include[ \t]*)\"([^\"]+)\"" "\\1<korvane/\\2>" text "${text}")
    set(installed ${PROJECT_BINARY_DIR}/installed-headers/${header})
    file(WRITE ${installed}.new "${text}")
    file(COPY_FILE ${installed}.new ${installed} ONLY_IF_DIFFERENT)
    file(REMOVE ${installed}.new)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvane/${folder} COMPONENT dev)
endforeach()

# CMake package: found relative to its own place, so the installed tree may be moved.
set(korvane_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Korvane)
set(KORVANE_STATIC ON)
if(BUILD_SHARED_LIBS)
    set(KORVANE_STATIC OFF)
endif()
list(JOIN KORVANE_FFMPEG_MODULES " " KORVANE_FFMPEG_MODULE_WORDS)
install(EXPORT KorvaneTargets NAMESPACE Korvane:: DESTINATION ${korvane_cmake_dir} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KorvaneConfig.cmake.in ${PROJECT_BINARY_DIR}/KorvaneConfig.cmake
                              INSTALL_DESTINATION ${korvane_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KorvaneConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvaneConfig.cmake ${PROJECT_BINARY_DIR}/KorvaneConfigVersion.cmake
        DESTINATION ${korvane_cmake_dir} COMPONENT dev)

# pkg-config: its paths are relative to the file itself, for the same reason. A static runtime needs its
# third-party libraries in every link, so they are required outright, not privately.
set(KORVANE_PC_REQUIRES_FIELD Requires)
if(BUILD_SHARED_LIBS)
    set(KORVANE_PC_REQUIRES_FIELD Requires.private)
endif()
foreach(dir LIBDIR INCLUDEDIR)
    file(RELATIVE_PATH relative ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_${dir}})
    string(REGEX REPLACE "/$" "" KORVANE_PC_${dir} "${relative}")
endforeach()
list(JOIN KORVANE_SANITIZER_LINK_OPTIONS " " KORVANE_PC_LINK_OPTIONS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/korvane.pc.in ${PROJECT_BINARY_DIR}/korvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/korvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
