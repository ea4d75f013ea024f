#include "core/error_log.h"

#include <cmath>
#include <limits>

#include "core/error_state.h"
#include "platform/files.h"

namespace {

// "%d" of a number truncated toward zero; out-of-range values saturate instead of overflowing.
std::string IntegerText(double value) {
    if (std::isnan(value)) return "0";
    const double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::to_string(std::numeric_limits<int>::max());
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::to_string(std::numeric_limits<int>::min());
    return std::to_string(static_cast<int>(t));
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
