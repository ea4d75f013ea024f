# Run by cpack on the staged files before it packs them: Debian keeps games' programs in /usr/games, where
# make install keeps bin/ as everywhere else.
set(staged "${CPACK_TEMPORARY_DIRECTORY}/game${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${staged}/bin/zephyrine")
    file(MAKE_DIRECTORY "${staged}/games")
    file(RENAME "${staged}/bin/zephyrine" "${staged}/games/zephyrine")
    file(REMOVE_RECURSE "${staged}/bin")
endif()
