/*
 * Turns one command line at a time into actions on the traced program and a one-line answer. The
 * session tracks whether the program is running, stopped or over. Stopped keeps the debug block's
 * address and a copy of the block read at that stop, and later commands use that copy for the
 * position, the registries and the breakpoint arrays. Breakpoints live in a local list that
 * WriteBreakpoints copies into the block after each change and at each stop. The resuming commands
 * set the block's step fields and let the program go; its next stop or end comes back through
 * Stopped or Ended, and Release clears the breakpoint count and step fields before a detach.
 */
#include "session.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "values.h"

namespace {

// Splits on any run of whitespace, so "  print   x " gives {"print", "x"} and a blank line gives
// an empty vector.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Base 10, and the whole text must be used: "12", "+7" and "-3" parse, while "12a" and "" fail. On
// failure `value` is left as it was.
bool ParseInt(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Checking the range before the cast stops 3000000000 from wrapping to a negative number.
    // Values that strtol clamps to its own limits also fail this check.
    if (*end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// "M:L"
bool ParseWhere(const std::string& text, int32_t& module, int32_t& line) {
    const size_t colon = text.find(':');
    return colon != std::string::npos && ParseInt(text.substr(0, colon), module) &&
           ParseInt(text.substr(colon + 1), line);
}

std::string Position(int32_t module, int32_t line) {
    return std::to_string(module) + ":" + std::to_string(line);
}

// The answer to any command other than pause or kill while the state is Running.
const char kRunning[] = "error: the program is running";

}  // namespace

// True only when the line is exactly the one word pause, with any spacing around it; "pause now"
// is false.
bool Session::IsPause(const std::string& line) { return Words(line) == std::vector<std::string>{"pause"}; }

bool Session::IsKill(const std::string& line) { return Words(line) == std::vector<std::string>{"kill"}; }

// The block must be read before WriteBreakpoints runs, because that method writes through the
// array pointers in block_. If the read fails, the state is still Stopped and the address is still
// kept.
std::string Session::Stopped(uint64_t blockAddress) {
    state_ = State::Stopped;
    blockAddress_ = blockAddress;
    if (!tracee_.ReadValue(blockAddress_, block_)) return "error: cannot read the debug block";
    WriteBreakpoints();
    return "stopped " + Position(block_.module, block_.line);
}

// From here on, Execute refuses every non-empty command and Release does nothing.
std::string Session::Ended(const std::string& description) {
    state_ = State::Over;
    return description;
}

// Fails without trying when no stop has yet given a block address. `offset` is a byte offset into
// DebugBlock, and the value is written as a 4-byte int.
bool Session::WriteField(size_t offset, int32_t value) {
    return blockAddress_ != 0 && tracee_.WriteValue(blockAddress_ + offset, value);
}

// The program's arrays are replaced as a whole; with the count 0 meanwhile, a running program never matches
// a half-written list.
void Session::WriteBreakpoints() {
    // Before the first stop there is no block to write to; the list is kept locally and written by
    // the first Stopped.
    if (blockAddress_ == 0) return;
    std::vector<int32_t> modules, lines;
    // Splits the pairs into two parallel arrays in the order they were set, so index i of both
    // arrays is one breakpoint.
    for (const auto& [module, line] : breakpoints_) modules.push_back(module), lines.push_back(line);
    WriteField(offsetof(DebugBlock, breakpointCount), 0);
    if (!breakpoints_.empty()) {
        // Each entry takes 4 bytes. Break keeps the list at no more than kMaxBreakpoints entries.
        tracee_.Write(reinterpret_cast<uint64_t>(block_.breakpointModules), modules.data(),
                      modules.size() * 4);
        tracee_.Write(reinterpret_cast<uint64_t>(block_.breakpointLines), lines.data(), lines.size() * 4);
    }
    WriteField(offsetof(DebugBlock, breakpointCount), static_cast<int32_t>(breakpoints_.size()));
}

// `add` is true for break and false for delete. Breaking twice at 2:10 keeps one entry, answers
// "breakpoint 2:10" both times and rewrites the block. Deleting a breakpoint that is not set gives
// an error and leaves the block untouched.
std::string Session::Break(const std::string& where, bool add) {
    int32_t module = 0, line = 0;
    if (!ParseWhere(where, module, line)) return "error: expected MODULE:LINE";
    const std::pair<int32_t, int32_t> breakpoint{module, line};
    auto found = std::find(breakpoints_.begin(), breakpoints_.end(), breakpoint);
    if (add) {
        if (found == breakpoints_.end()) {
            // The cap applies only to new entries, so setting an existing breakpoint again still
            // works when the list is full.
            if (breakpoints_.size() >= static_cast<size_t>(kMaxBreakpoints)) {
                return "error: " + std::to_string(kMaxBreakpoints) + " breakpoints are set already";
            }
            breakpoints_.push_back(breakpoint);
        }
    } else {
        if (found == breakpoints_.end()) return "error: no breakpoint at " + Position(module, line);
        breakpoints_.erase(found);
    }
    WriteBreakpoints();
    return (add ? "breakpoint " : "deleted ") + Position(module, line);
}

// Reads the registry named by the block copy from the last stop. The answer looks like "locals:
// x:number v:array"; an empty registry gives just "locals:".
std::string Session::List(bool locals) {
    std::vector<Variable> variables;
    const bool read = locals ? ReadRegistry(tracee_, reinterpret_cast<uint64_t>(block_.localEntries),
                                            block_.localCount, variables)
                             : ReadRegistry(tracee_, reinterpret_cast<uint64_t>(block_.globalEntries),
                                            block_.globalCount, variables);
    if (!read) return "error: cannot read the registry";
    std::string answer = locals ? "locals:" : "globals:";
    for (const Variable& variable : variables) answer += " " + variable.name + ":" + KindName(variable.kind);
    return answer;
}

namespace {

// Locals hide globals of the same name.
std::optional<Variable> FindVariable(Tracee& tracee, const DebugBlock& block, const std::string& name) {
    // One vector serves both registries, because ReadRegistry clears it before filling it.
    std::vector<Variable> variables;
    const std::pair<const RegistryEntry*, int32_t> registries[] = {{block.localEntries, block.localCount},
                                                                   {block.globalEntries, block.globalCount}};
    // A registry that cannot be read is skipped instead of ending the search, so globals can still
    // be found.
    for (const auto& [entries, count] : registries) {
        if (!ReadRegistry(tracee, reinterpret_cast<uint64_t>(entries), count, variables)) continue;
        for (const Variable& variable : variables) {
            // If a name repeats within a registry, the first entry with that name wins.
            if (variable.name == name) return variable;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string Session::Print(const std::vector<std::string>& words) {
    // `words` includes the command itself, so "print r 3" has three words and gives 3 fields.
    // DescribeRecords checks the range of FIELDS.
    if (words.size() < 2 || words.size() > 3) return "error: expected print NAME [FIELDS]";
    std::optional<int> fields;
    if (words.size() == 3) {
        int32_t count = 0;
        if (!ParseInt(words[2], count)) return "error: FIELDS is a whole number";
        fields = count;
    }
    const std::optional<Variable> variable = FindVariable(tracee_, block_, words[1]);
    if (!variable) return "error: no variable " + words[1];
    std::string error;
    const std::optional<std::string> value = DescribeValue(tracee_, *variable, fields, error);
    if (!value) return "error: " + error;
    return variable->name + " = " + *value;
}

std::string Session::Set(const std::vector<std::string>& words) {
    if (words.size() != 3) return "error: expected set NAME VALUE";
    char* end = nullptr;
    // Any strtod form is accepted as long as nothing follows it, for example "1e3" or "-0.5".
    // "inf" and "nan" parse but fail the isfinite check.
    const double value = std::strtod(words[2].c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return "error: VALUE is a number";
    const std::optional<Variable> variable = FindVariable(tracee_, block_, words[1]);
    if (!variable) return "error: no variable " + words[1];
    // Only plain numbers can be set; arrays and records are refused.
    if (variable->kind != kRegistryNumber) return "error: " + words[1] + " is not a number";
    // Writes the 8-byte double straight into the variable's storage in the program.
    if (!tracee_.WriteValue(variable->storage, value)) return "error: cannot write the program's memory";
    // Answers by printing the variable again from the program's memory, so the answer shows what
    // is actually stored.
    return Print({"print", words[1]});
}

// Execute passes stepMode 0 for continue, 1 for step and -1 for out. If the first write fails, the
// second is not tried and the program stays stopped. The empty answer means the reply is the next
// stop.
std::string Session::Resume(int32_t stopAtEveryStatement, int32_t stepMode) {
    if (!WriteField(offsetof(DebugBlock, stopAtEveryStatement), stopAtEveryStatement) ||
        !WriteField(offsetof(DebugBlock, stepMode), stepMode)) {
        return "error: cannot write the debug block";
    }
    tracee_.Resume();
    state_ = State::Running;
    return "";
}

std::string Session::Execute(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return "error: empty command";
    const std::string& command = words[0];
    // Runs after the empty-line check, so a blank line answers "empty command" even after the
    // program has ended.
    if (state_ == State::Over) return "error: the program has ended";

    // Kill and pause come before the Running check because they are the only commands that act on
    // a running program. Only the terminateRequest write must succeed. Resume does nothing unless
    // the tracee is stopped, so on a running program this only sets the flags.
    if (command == "kill" && words.size() == 1) {
        // The program ends at its next statement; stopping at every statement makes sure there is one.
        if (!WriteField(offsetof(DebugBlock, terminateRequest), 1))
            return "error: cannot write the debug block";
        WriteField(offsetof(DebugBlock, stopAtEveryStatement), 1);
        tracee_.Resume();
        state_ = State::Running;
        return "";
    }
    // While stopped, pause only repeats the position. While running, it asks for a stop at the
    // next statement, and that stop is the answer.
    if (command == "pause" && words.size() == 1) {
        if (state_ == State::Stopped) return "stopped " + Position(block_.module, block_.line);
        return WriteField(offsetof(DebugBlock, stopAtEveryStatement), 1)
                   ? ""
                   : "error: cannot write the debug block";
    }
    if (state_ == State::Running) return kRunning;

    if ((command == "break" || command == "delete") && words.size() == 2)
        return Break(words[1], command == "break");
    if (command == "continue" && words.size() == 1) return Resume(0, 0);
    if (command == "step" && words.size() == 1) return Resume(0, 1);
    if (command == "out" && words.size() == 1) return Resume(0, -1);
    // Reports the position from the copy taken at the last stop, not from a fresh read.
    if (command == "where" && words.size() == 1) return "at " + Position(block_.module, block_.line);
    if (command == "locals" && words.size() == 1) return List(true);
    if (command == "globals" && words.size() == 1) return List(false);
    // Print and set take any number of words here and check the count themselves, so their usage
    // errors name the expected form.
    if (command == "print") return Print(words);
    if (command == "set") return Set(words);
    // Everything else ends here, including known commands with the wrong number of words, such as
    // "step 2".
    return "error: unknown command: " + line;
}

// Skipped once the program has ended or before any stop has given a block. Write failures are
// ignored. The array contents stay behind, but with a count of 0 no entry is matched.
void Session::Release() {
    if (state_ == State::Over || blockAddress_ == 0) return;
    WriteField(offsetof(DebugBlock, breakpointCount), 0);
    WriteField(offsetof(DebugBlock, stopAtEveryStatement), 0);
    WriteField(offsetof(DebugBlock, stepMode), 0);
}
