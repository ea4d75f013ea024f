// The pixel transfer state of uploads and read-backs: rows tightly packed, nothing skipped.
#pragma once

// For pixels given to GL (texture uploads).
void UseTightUnpacking();

// For pixels read from GL (the back buffer, textures).
void UseTightPacking();
