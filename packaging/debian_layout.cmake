# Run by cpack on the staged files before it packs them, for Debian's layout: each package carries the
# copyright file and the changelog in its documentation folder; the game's package also its lintian
# overrides, and its program in /usr/games, where Debian keeps games (make install keeps bin/).
foreach(pair game:zephyrine dev:libkorvane-dev)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 component)
    list(GET pair 1 package)
    set(staged "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
    if(NOT EXISTS "${staged}")
        continue()
    endif()
    # Copied, not installed: file(INSTALL) would put them under DESTDIR, which cpack sets to the staging.
    file(MAKE_DIRECTORY "${staged}/share/doc/${package}")
    file(COPY_FILE "${CPACK_KORVANE_SOURCE_DIR}/copyright" "${staged}/share/doc/${package}/copyright")
    file(COPY_FILE "${CPACK_KORVANE_BINARY_DIR}/changelog.gz" "${staged}/share/doc/${package}/changelog.gz")
endforeach()

set(staged "${CPACK_TEMPORARY_DIRECTORY}/game${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${staged}")
    # The game cannot be stripped: its media archive is appended after the end of the program, and strip
    # would cut it off.
    file(MAKE_DIRECTORY "${staged}/share/lintian/overrides")
    file(COPY_FILE "${CPACK_KORVANE_SOURCE_DIR}/lintian-overrides-zephyrine" "${staged}/share/lintian/overrides/zephyrine")
endif()
if(EXISTS "${staged}/bin/zephyrine")
    file(MAKE_DIRECTORY "${staged}/games")
    file(RENAME "${staged}/bin/zephyrine" "${staged}/games/zephyrine")
    file(REMOVE_RECURSE "${staged}/bin")
endif()
