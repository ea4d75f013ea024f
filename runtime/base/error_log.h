// The error log "ErrorLog.txt" in the temporary folder.
#pragma once

#include <string>
#include <string_view>

std::string ErrorLogPath();

// Appends `text` and CR LF. A log that cannot be opened is skipped silently.
void AppendErrorLogLine(std::string_view text);

// Start-up removes the log of the previous run; failure is ignored.
void DeleteErrorLog();

// The five-line end report: "-End On Line", error code, error line - 1, current line, current module.
void AppendEndReport();
