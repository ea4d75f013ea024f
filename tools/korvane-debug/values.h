// Reading the program's registered variables and showing their values as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracee.h"

struct Variable {
    std::string name;
    int32_t kind = 0;
    uint64_t storage = 0;
};

// The shortest text that reads back as the same number.
std::string FormatNumber(double value);

// The `count` entries of a registry at `entries`; false when the memory cannot be read. Counts past any
// registry's size are nonsense and read nothing.
bool ReadRegistry(Tracee& tracee, uint64_t entries, int32_t count, std::vector<Variable>& variables);

// "number", "array" or "record", as the kind code says.
std::string KindName(int32_t kind);

// The value of a variable as the answer to print: a number, a number array's elements in storage order,
// a record's `fields` numbers, or a record array's extents (with `fields`, its records). Sets `error` and
// returns nothing when it cannot be shown.
std::optional<std::string> DescribeValue(Tracee& tracee, const Variable& variable, std::optional<int> fields,
                                         std::string& error);
