#include "files/data_line_commands.h"

#include "files/line_file_cache.h"
#include "lang/number_text.h"

void ReadDataLineNumber(const RtString& fileName, RtNumber line, RtNumber& out) {
    // The line is parsed where it lies. Trimming its trailing control bytes first cannot change the
    // number: none of them can continue a number's text, and a line left empty reads as 0 like the markers.
    int code = 0;
    const char* text = FindFileLine(fileName.CStr(), TruncateToInt(line), code);
    out = text ? ParseNumberText(text) : 0;
}

void ReadDataLineText(const RtString& fileName, RtNumber line, RtString& out) {
    GetFileLine(fileName.CStr(), TruncateToInt(line), out);
}

void WriteDataLineNumber(const RtString& fileName, RtNumber line, RtNumber value) {
    char text[kNumberTextSize];
    FormatNumberText(value, text);
    PutFileLine(fileName.CStr(), TruncateToInt(line), text);
}

void WriteDataLineText(const RtString& fileName, RtNumber line, const RtString& value) {
    PutFileLine(fileName.CStr(), TruncateToInt(line), value.CStr());
}
