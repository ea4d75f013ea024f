/*
 * Runs a blocking line editor over whatever is on screen: the screen is copied into background set
 * 3, and each frame redraws that set before printing the text, so deleted characters and an old
 * cursor leave no trace. Every pass presents a frame, reads at most one typed character, applies
 * it or counts an idle frame toward flipping the cursor, then redraws. InputNumber reuses the
 * editor on an empty text and parses what was typed.
 */
#include "core/text_entry.h"

#include "core/frame.h"
#include "gfx2d/font_commands.h"
#include "gfx2d/renderer.h"
#include "gfx2d/screen_grabs.h"
#include "input/input_state.h"
#include "input/keyboard.h"
#include "lang/number_text.h"

namespace {

// The background set that keeps the screen from under the text while it is edited.
constexpr int32_t kEntrySet = 3;
// The cursor flips after this many frames in a row without a typed character.
constexpr int kBlinkFrames = 21;
constexpr int kCharacterBackspace = 8;
constexpr int kCharacterEnter = 10;

void ApplyTypedCharacter(RtString& text, int character) {
    if (character == kCharacterBackspace) {
        // Backspace on an empty text changes nothing.
        if (text.Length() != 0) text.TruncateAt(static_cast<RtInt>(text.Length() - 1));
        return;
    }
    // A one-character string is appended, since Append takes text.
    const char typed[2] = {static_cast<char>(character), '\0'};
    text.Append(typed);
}

}  // namespace

void InputText(RtString& text, RtNumber x, RtNumber y) {
    if (!renderer2d || !input) return;
    CopyScreenToSet(*renderer2d, kEntrySet);
    renderer2d->DrawBackgroundSet(kEntrySet);
    PrintText(text, x, y);

    const RtNumber left = TruncateToInt(x), top = TruncateToInt(y);
    int idleFrames = 0;
    bool cursorShown = false;
    for (;;) {
        PresentFrame();
        const int character = ReadTypedChar(*input);
        if (character == kCharacterEnter) break;
        if (character != 0) {
            ApplyTypedCharacter(text, character);
        } else if (++idleFrames >= kBlinkFrames) {
            cursorShown = !cursorShown;
            idleFrames = 0;
        }
        renderer2d->DrawBackgroundSet(kEntrySet);
        RtString shown(text);
        if (cursorShown) shown += "_";
        PrintText(shown, left, top);
    }
    // Enter is never appended; the set is released once editing ends.
    renderer2d->ClearBackgroundSet(kEntrySet);
}

void InputNumber(RtNumber& out, RtNumber x, RtNumber y) {
    RtString text;
    InputText(text, x, y);
    out = ParseNumberText(text.CStr());
}
