#include "base/error_log.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error_state.h"
#include "platform/files.h"

namespace {

// "%d" of a number truncated toward zero; out-of-range values saturate instead of overflowing.
std::string IntegerText(double value) {
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    if (std::isnan(value)) return "0";
    return std::to_string(static_cast<int>(std::clamp(std::trunc(value), kLowest, kHighest)));
}

}  // namespace

std::string ErrorLogPath() { return platform::TempFolder() + "ErrorLog.txt"; }

void AppendErrorLogLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    platform::AppendToFile(ErrorLogPath(), line);
}

void DeleteErrorLog() { platform::DeleteFile(ErrorLogPath()); }

void AppendEndReport() {
    // Each line is a separate open-append-close, so a report cut short still holds its first lines.
    AppendErrorLogLine("-End On Line");
    AppendErrorLogLine(IntegerText(errorState.errorCode));
    AppendErrorLogLine(IntegerText(errorState.errorLine - 1));
    AppendErrorLogLine(IntegerText(errorState.currentLine));
    AppendErrorLogLine(IntegerText(errorState.currentModule));
}
