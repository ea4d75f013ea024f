// Example: finding a way through a grid of walls with the runtime's path finder.
//     Left click  finds a path from the green start cell to the cell clicked, drawn in yellow
//     Escape      ends
#include <korvane/korvane.h>

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kCell = 32;  // pixels; 20 × 15 cells fill the 640 × 480 window
constexpr int kStartX = 1;
constexpr int kStartY = 1;

// "#" is a wall. The two cells walled in at the bottom can be seen but not reached.
constexpr const char* kMaze[kRows] = {
    "####################",  //
    "#......#...........#",  //
    "#......#....###....#",  //
    "#..##..#......#....#",  //
    "#..#...#####..#....#",  //
    "#..#..........#....#",  //
    "#..######.....#....#",  //
    "#.......#..####....#",  //
    "#.......#..........#",  //
    "#####...#######....#",  //
    "#...#..........#...#",  //
    "#...#..####....#...#",  //
    "#...#..#..#....#...#",  //
    "#......####........#",  //
    "####################",  //
};

// Colours are 0x00BBGGRR.
constexpr RtNumber kGridLines = 0x303030;
constexpr RtNumber kFloor = 0xE0E0E0;
constexpr RtNumber kWall = 0x503020;
constexpr RtNumber kPathColour = 0x00C0F0;
constexpr RtNumber kStartColour = 0x30B030;
constexpr RtNumber kGoalColour = 0x3030E0;

void DrawCell(RtNumber x, RtNumber y, RtNumber colour) {
    DrawRect(x * kCell, y * kCell, kCell - 1, kCell - 1, colour);
}

[[noreturn]] void GameMain() {
    // The cost map: element (x, y) is what entering that cell costs; 0 or less is a wall.
    RtArray<RtNumber> map;
    DimArray(map, kColumns, kRows);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) ArrayElement(map, x, y) = kMaze[y][x] == '#' ? 0 : 1;
    }

    // FindGridPath fills `path` with one row per cell, start and goal included: (i, 0) is x, (i, 1) y.
    RtArray<RtNumber> path;
    RtNumber length = 0;
    RtString message = "Click where to go";
    bool wasDown = false;

    for (;;) {
        RtNumber mouseX, mouseY, left, right;
        GetMouseState(mouseX, mouseY, left, right);
        // A click shorter than a frame still reads as down in one frame.
        if (left != 0 && !wasDown) {
            const int goalX = static_cast<int>(mouseX) / kCell;
            const int goalY = static_cast<int>(mouseY) / kCell;
            // Weight 0.5 is plain A*: the cheapest path, found quickly. 0: no path, or the start clicked.
            length = FindGridPath(map, path, 0.5, kStartX, kStartY, goalX, goalY);
            message =
                length != 0 ? RtString::Joined("Path of ", length) + " cells" : RtString("No way there");
        }
        wasDown = left != 0;

        DrawRect(0, 0, kColumns * kCell, kRows * kCell, kGridLines);
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) DrawCell(x, y, kMaze[y][x] == '#' ? kWall : kFloor);
        }
        for (int i = 0; i < length; ++i) {
            DrawCell(ArrayElement(path, i, 0), ArrayElement(path, i, 1),
                     i + 1 < length ? kPathColour : kGoalColour);
        }
        DrawCell(kStartX, kStartY, kStartColour);
        PrintText(message, 8, 4);
        PresentFrame();
    }
}

}  // namespace

// The entry starts the runtime with these settings and runs GameMain.
int main(int argc, char** argv) {
    ProjectSettings settings;  // the rest keep their defaults
    settings.screenWidth = 640;
    settings.screenHeight = 480;
    settings.hideMousePointer = 0;  // shown, the mouse position is where the pointer is in the window
    ProgramMain(argc, argv, settings, "Example: Path finding", GameMain);
}
