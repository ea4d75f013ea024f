// Zephyrine's main routine.
#pragma once

// Loads the game's media, sets up the globals and runs the frame loop; it never returns.
[[noreturn]] void GameMain();
