// Runs a statement in a child process and expects it to end the program through the end path with a
// runtime error: exit status 0 and an end report in the error log that names the code.
#pragma once

#include <gtest/gtest.h>

#include <functional>

// `stderrPattern`: a regular expression the child's standard error must match.
void ExpectRuntimeError(const std::function<void()>& action, int code, const char* stderrPattern = "");

#define EXPECT_RUNTIME_ERROR(statement, code)           \
    do {                                                \
        SCOPED_TRACE(#statement);                       \
        ExpectRuntimeError([&] { statement; }, (code)); \
    } while (false)
