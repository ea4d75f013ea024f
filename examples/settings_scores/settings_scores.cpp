// Example: settings kept in an INI file and a table of high scores kept in a line file, both beside the
// program. Both are read at the start and written back when the program ends.
//     C       changes the backdrop colour (a setting)
//     N       enters a new score: type the number, then Enter
//     Escape  ends
#include <korvane/korvane.h>

namespace {

constexpr const char* kSettingsFile = "settings.ini";
constexpr const char* kScoresFile = "scores.txt";

// Colours are 0x00BBGGRR.
constexpr RtNumber kBackdrops[] = {0x603018, 0x186030, 0x401860, 0x505050};
constexpr int kBackdropCount = 4;
constexpr RtNumber kBarColour = 0x00C0F0;

// The table: the best scores first, each with the name of its player.
constexpr int kTableSize = 5;
RtNumber scores[kTableSize];
RtString names[kTableSize];

// INI settings: GetIniValue answers "NO_DATA" for a key the file does not have (or no file), so every
// setting has a default. PutIniValue changes the document in memory; the runtime writes it back when the
// program ends.
int backdrop = 0;
RtString player;

void ReadSettings() {
    OpenIniFile(kSettingsFile);
    const RtString colour = GetIniValue("display", "backdrop");
    backdrop = colour == "NO_DATA" ? 0 : TruncateToInt(TextToNumber(colour));
    if (backdrop < 0 || backdrop >= kBackdropCount) backdrop = 0;
    player = GetIniValue("player", "name");
    if (player == "NO_DATA") {
        player = "PLAYER";
        PutIniValue("player", "name", player);  // so the file shows where the name goes
    }
}

// The line file holds two lines per entry: the score, then the name. The readers answer "NO_FILE" for a
// missing file and "NO_DATA" for a missing line; a number read from either is 0.
void ReadScores() {
    for (int i = 0; i < kTableSize; ++i) {
        ReadDataLineNumber(kScoresFile, 2 * i, scores[i]);
        ReadDataLineText(kScoresFile, 2 * i + 1, names[i]);
        if (names[i] == "NO_FILE" || names[i] == "NO_DATA") {
            scores[i] = (kTableSize - i) * 100;
            names[i] = "NOBODY";
        }
    }
}

// The new score goes below every entry at least as good; the last entry drops out. Writes change the
// cached file, which the runtime writes back when the program ends.
void AddScore(RtNumber score) {
    int place = 0;
    while (place < kTableSize && scores[place] >= score) ++place;
    if (place == kTableSize) return;
    for (int i = kTableSize - 1; i > place; --i) {
        scores[i] = scores[i - 1];
        names[i] = names[i - 1];
    }
    scores[place] = score;
    names[place] = player;
    for (int i = 0; i < kTableSize; ++i) {
        WriteDataLineNumber(kScoresFile, 2 * i, scores[i]);
        WriteDataLineText(kScoresFile, 2 * i + 1, names[i]);
    }
}

// Each score is shown as its name and number and as a bar one pixel long per 5 points.
void DrawScreen() {
    DrawRect(0, 0, 640, 480, kBackdrops[backdrop]);
    PrintText("HIGH SCORES", 40, 40);
    for (int i = 0; i < kTableSize; ++i) {
        const RtNumber y = 100 + 40 * i;
        PrintText(names[i], 40, y);
        PrintNumber(scores[i], 140, y);
        if (scores[i] > 0) DrawRect(220, y, scores[i] / 5, 16, kBarColour);
    }
    PrintText("C: backdrop colour   N: new score   Esc: end", 40, 440);
}

// InputNumber edits a line over the screen as it stands, presenting frames until Enter is typed.
void EnterScore() {
    DrawScreen();
    PrintText("NEW SCORE:", 40, 320);
    RtNumber score = 0;
    InputNumber(score, 140, 320);
    AddScore(score);
}

[[noreturn]] void Main() {
    ReadSettings();
    ReadScores();
    for (;;) {
        // Typed characters queue up, so a key tapped between two frames is not missed.
        for (RtString typed = GetTypedCharacter(); typed.Length() != 0; typed = GetTypedCharacter()) {
            if (typed == "c" || typed == "C") {
                backdrop = (backdrop + 1) % kBackdropCount;
                PutIniValue("display", "backdrop", RtString(backdrop));
            } else if (typed == "n" || typed == "N") {
                EnterScore();
            }
        }
        DrawScreen();
        PresentFrame();
    }
}

}  // namespace

// The entry starts the runtime with these settings (the rest keep their defaults) and runs Main.
int main(int argc, char** argv) {
    ProgramMain(argc, argv, {.screenWidth = 640, .screenHeight = 480, .hideMousePointer = 0},
                "Example: Settings and high scores", Main);
}
