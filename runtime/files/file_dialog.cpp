#include "files/file_dialog.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/program_output.h"

namespace {

ScreenModeStep leaveScreen = nullptr;
ScreenModeStep reenterScreen = nullptr;

// "*.*" means every file to the player, also names without a dot.
std::string DialogPatterns(std::string_view patterns) {
    std::string out;
    size_t at = 0;
    while (at <= patterns.size()) {
        size_t end = patterns.find(';', at);
        if (end == std::string_view::npos) end = patterns.size();
        std::string_view one = patterns.substr(at, end - at);
        if (!one.empty()) {
            if (!out.empty()) out += ' ';
            out += one == "*.*" ? std::string_view("*") : one;
        }
        at = end + 1;
    }
    return out;
}

// Description and pattern alternate; an empty item ends the list, as does a description without pattern.
std::vector<std::string> FilterArguments(std::string_view filter) {
    std::vector<std::string_view> items;
    size_t at = 0;
    while (at <= filter.size()) {
        size_t end = filter.find('|', at);
        if (end == std::string_view::npos) end = filter.size();
        items.push_back(filter.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> arguments;
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].empty() || items[i + 1].empty()) break;
        arguments.push_back("--file-filter=" + std::string(items[i]) + " | " + DialogPatterns(items[i + 1]));
    }
    return arguments;
}

}  // namespace

void SetFileDialogScreenSteps(ScreenModeStep leave, ScreenModeStep reenter) {
    leaveScreen = leave;
    reenterScreen = reenter;
}

RtString ChooseFile(RtNumber openFlag, const RtString& filter) {
    const std::string folder = platform::CurrentFolder();
    std::vector<std::string> arguments = {"zenity", "--file-selection"};
    if (openFlag == 0) arguments.push_back("--save");
    if (!folder.empty()) arguments.push_back("--filename=" + folder + (folder.back() == '/' ? "" : "/"));
    for (std::string& argument : FilterArguments(filter.CStr())) arguments.push_back(std::move(argument));

    if (leaveScreen) leaveScreen();
    std::string output;
    int exitStatus = -1;
    const bool ran = platform::RunProgramForOutput(arguments, output, exitStatus);
    // The dialog runs in its own process, but the current folder is put back all the same.
    if (!folder.empty()) platform::SetCurrentFolder(folder);
    if (reenterScreen) reenterScreen();

    // The answer is the path on one line; cancelling ends the program with status 1 and prints nothing.
    const size_t lineEnd = output.find('\n');
    if (lineEnd != std::string::npos) output.resize(lineEnd);
    if (!ran || exitStatus != 0 || output.empty()) return RtString("NO_FILE");
    for (char& c : output) {
        if (c == '\\') c = '/';
    }
    return RtString(output.c_str());
}
