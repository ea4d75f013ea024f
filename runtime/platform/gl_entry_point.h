// Whether the current GL context offers an entry point.
#pragma once

namespace platform {

// True when a GL context is current, the lookup gives an address for the name and the GL library knows
// it. The lookup alone is not enough here: it hands out a dispatch stub for any name that begins with
// "gl", made-up ones included. Names are case-sensitive.
bool HasGLEntryPoint(const char* name);

}  // namespace platform
