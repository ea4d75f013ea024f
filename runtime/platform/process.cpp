#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/beside_program.h"
#include "platform/files.h"

extern char** environ;

namespace platform {

namespace {

// Programs left running, reaped once they end. Main thread only, like every caller of this file.
std::vector<pid_t> programsLeftRunning;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program name: quoted or up to the first blank, taken as it stands.
size_t SplitProgramName(std::string_view line, std::vector<std::string>& args) {
    size_t i = 0;
    std::string name;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (IsBlank(c) && !quoted) {
            break;
        } else {
            name += c;
        }
    }
    args.push_back(std::move(name));
    return i;
}

void AppendQuotedArgument(std::string_view argument, std::string& line) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
        line += argument;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes read literally unless a quote follows them, so only those are doubled.
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return args;
    i += SplitProgramName(line.substr(i), args);

    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;

        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t backslashes = 0;
                while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
                if (i < line.size() && line[i] == '"') {
                    arg.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even count leaves the quote to toggle quoting below.
                } else {
                    arg.append(backslashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += line[i++];
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string JoinCommandLineArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        AppendQuotedArgument(arguments[i], line);
    }
    return line;
}

bool SpawnProgram(std::string_view commandLine, ProcessId& process) {
    ReapEndedPrograms();
    std::vector<std::string> args = SplitCommandLine(commandLine);
    if (args.empty() || args[0].empty()) return false;
    args[0] = NativePath(args[0]);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The program inherits no handles but the standard streams, whatever a library opened without
    // close-on-exec.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    pid_t pid = 0;
    int result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (result == 0) {
        // A bare name is the program beside ours when that one can be run; the search on PATH otherwise.
        // The program still sees its name as the command line gave it.
        const std::string beside = FileBesideProgram(args[0]);
        if (!beside.empty() && ::access(beside.c_str(), X_OK) == 0) {
            result = posix_spawn(&pid, beside.c_str(), &actions, nullptr, argv.data(), environ);
        } else {
            result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return false;
    process = pid;
    return true;
}

int32_t WaitForProgram(ProcessId process) {
    int status = 0;
    pid_t got;
    do {
        got = waitpid(process, &status, 0);
    } while (got < 0 && errno == EINTR);
    if (got != process) return 0;  // not a child of ours (any more): nothing to wait for
    if (WIFSIGNALED(status)) return kSignalExitCodeBase + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void LeaveProgramRunning(ProcessId process) {
    programsLeftRunning.push_back(process);
    ReapEndedPrograms();
}

size_t ReapEndedPrograms() {
    std::erase_if(programsLeftRunning, [](pid_t pid) {
        int status = 0;
        pid_t got;
        do {
            got = waitpid(pid, &status, WNOHANG);
        } while (got < 0 && errno == EINTR);
        // Ended when waitpid reports it, gone (or never ours) when it fails; 0 means still running.
        return got != 0;
    });
    return programsLeftRunning.size();
}

bool StartProgram(std::string_view commandLine) {
    ProcessId process = 0;
    if (!SpawnProgram(commandLine, process)) return false;
    LeaveProgramRunning(process);
    return true;
}

ProcessId CurrentProcessId() { return ::getpid(); }

bool ProcessHasEnded(ProcessId process) {
    if (process <= 0) return false;
    // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
    if (::kill(process, 0) != 0) return errno == ESRCH;
    // A process that has ended but that no one has waited for yet still exists, as a zombie.
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'Z';
}

}  // namespace platform
