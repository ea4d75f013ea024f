/*
 * Keeps the program's command line and hands out copies of it.
 */
#include "lang/command_line.h"

RtString commandLine;

RtString CommandLineText() { return commandLine; }
