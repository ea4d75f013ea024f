// Key codes the runtime itself tests (the device key code space, 0..255).
#pragma once

enum KeyCode : int {
    kKeyEscape = 1,
    kKeyBackspace = 14,
    kKeyEnter = 28,
    kKeyLeftControl = 29,
    kKeyLeftShift = 42,
    kKeyRightShift = 54,
    kKeyLeftAlt = 56,
    kKeyCapsLock = 58,
    kKeyF4 = 62,
    kKeyNumLock = 69,
    kKeyEscapeAlternative = 129,  // tested with Escape at frame end
    kKeyPadEnter = 156,
    kKeyApplications = 221,
};
