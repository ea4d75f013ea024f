// Example: settings kept in an INI file and a table of high scores kept in a line file, both beside the
// program. Both are read at the start and written back when the program ends.
//     C       changes the backdrop colour (a setting)
//     N       enters a new score: type the number, then Enter
//     Escape  ends
#include <korvane/korvane.h>

#include <algorithm>

namespace {

constexpr const char* kSettingsFile = "settings.ini";
constexpr const char* kScoresFile = "scores.txt";

// Colours are 0x00BBGGRR.
constexpr RtNumber kBackdrops[] = {0x603018, 0x186030, 0x401860, 0x505050};
constexpr int kBackdropCount = 4;
constexpr RtNumber kBarColour = 0x00C0F0;

// The table: the best scores first, each with the name of its player.
struct Entry {
    RtNumber score;
    RtString name;
};
constexpr int kTableSize = 5;
Entry table[kTableSize];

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

// Best first; entries with equal scores keep their order, so the older one stays above.
void SortTable() {
    std::stable_sort(table, table + kTableSize,
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
}

// The line file holds two lines per entry: the score, then the name. The readers answer "NO_FILE" for a
// missing file and "NO_DATA" for a missing line; a number read from either is 0.
void ReadScores() {
    for (int i = 0; i < kTableSize; ++i) {
        Entry& entry = table[i];
        ReadDataLineNumber(kScoresFile, 2 * i, entry.score);
        ReadDataLineText(kScoresFile, 2 * i + 1, entry.name);
        if (entry.name == "NO_FILE" || entry.name == "NO_DATA") entry = {(kTableSize - i) * 100.0, "NOBODY"};
    }
    // A file edited by hand may be out of order; sorted, the worst score is the one a new one pushes out.
    SortTable();
}

// A new score better than the worst takes its place, below every entry at least as good. Writes change the
// cached file, which the runtime writes back when the program ends.
void AddScore(RtNumber score) {
    Entry& worst = table[kTableSize - 1];
    if (score <= worst.score) return;
    worst = {score, player};
    SortTable();
    for (int i = 0; i < kTableSize; ++i) {
        WriteDataLineNumber(kScoresFile, 2 * i, table[i].score);
        WriteDataLineText(kScoresFile, 2 * i + 1, table[i].name);
    }
}

// Each score is shown as its name and number and as a bar one pixel long per 5 points.
void DrawScreen() {
    DrawRect(0, 0, 640, 480, kBackdrops[backdrop]);
    PrintText("HIGH SCORES", 40, 40);
    for (int i = 0; i < kTableSize; ++i) {
        const RtNumber y = 100 + 40 * i;
        PrintText(table[i].name, 40, y);
        PrintNumber(table[i].score, 140, y);
        if (table[i].score > 0) DrawRect(220, y, table[i].score / 5, 16, kBarColour);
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

[[noreturn]] void GameMain() {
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

// The entry starts the runtime with these settings and runs GameMain.
int main(int argc, char** argv) {
    ProjectSettings settings;  // the rest keep their defaults
    settings.screenWidth = 640;
    settings.screenHeight = 480;
    settings.hideMousePointer = 0;
    ProgramMain(argc, argv, settings, "Example: Settings and high scores", GameMain);
}
