// A 3D model made by the program itself: a box that breathes, spins, carries a checker texture and
// coloured faces, and is lit from the upper left.
//     Left, Right  turn the model by hand
//     Up, Down     bring the camera nearer or take it further away
//     Escape       ends
//
// The model is written as a model file of the runtime's binary form, loaded into a model slot and drawn
// each frame between a 2D backdrop and a 2D panel: whatever is drawn after DrawModel lies on top of it.
#include <korvane/korvane.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPanelTop = 400;

// Colours are written 0x00BBGGRR.
constexpr int kSky = 0x605850;
constexpr int kGround = 0x283038;
constexpr int kPanel = 0x202020;
constexpr int kWhite = 0xFFFFFF;
constexpr int kLightGrey = 0xA0A0A0;

constexpr int kModelSlot = 0;
constexpr int kCheckerSlot = 1;  // the sprite slot the texture is drawn in

// ---- The model file -------------------------------------------------------------------------------------
//
// The binary form: a header, the colour list, one texture pair (u, v) per vertex, then the key frames. A
// frame is its vertex count, an offset and a scale per axis, and five bytes per vertex: x, y, z as bytes
// (the position is scale × (byte − offset)), the number of its normal in the runtime's fixed table of 162
// unit normals, and the number of its colour in the colour list. Every three vertices make a triangle,
// counter-clockwise seen from its front. Values are little-endian, the floats single precision.

constexpr uint32_t kMagic = 13021975;
constexpr double kVersion = 1.02;

// With offset 128 and scale 0.01 a byte steps a hundredth, from −1.28 to 1.27: enough for a box of 2.
constexpr float kOffset = 128;
constexpr float kScale = 0.01f;

// The entries of the normal table (runtime/gfx3d/model_normals.txt, counted from 0) that point along the
// axes, and our colour list (red, green, blue faces).
enum Normal : uint8_t { kPlusX = 52, kMinusX = 143, kPlusY = 32, kMinusY = 104, kPlusZ = 5, kMinusZ = 84 };
constexpr uint32_t kColours[] = {0x3030E0, 0x30C030, 0xE05030};

// One face of the unit box: its normal, the directions right and up on it as seen from outside (the space
// is left-handed: x right, y up, z away from the default camera), the normal's table entry and its colour.
struct Face {
    int normal[3];
    int right[3];
    int up[3];
    Normal normalIndex;
    uint8_t colour;
};
constexpr Face kFaces[] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, kPlusX, 1},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, kMinusX, 1},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, kPlusY, 2},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, kMinusY, 2},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, kPlusZ, 0}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, kMinusZ, 0},
};
// Two triangles a face, as corners (−1 or 1 right, −1 or 1 up) of the face's square: bottom left, bottom
// right, top right, and so on, counter-clockwise seen from outside.
constexpr int kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
constexpr int kVertexCount = 6 * 6;

// The two key frames: the box's half-size per axis. Drawn with a frame number between them, it moves
// smoothly from one to the other, and from the last back to the first.
constexpr float kKeyFrames[2][3] = {{1.0f, 1.0f, 1.0f}, {1.2f, 0.8f, 1.2f}};

void WriteFloat(int channel, float value) { WriteFileLong(channel, std::bit_cast<uint32_t>(value)); }

// A position on one axis as its byte.
RtNumber PositionByte(float position) { return std::lround(position / kScale + kOffset); }

// Writes the model file; false when it cannot be created.
bool WriteModelFile(const RtString& fileName) {
    const int ch = 0;
    if (OpenFileChannel(ch, fileName, 0) == 0) return false;
    WriteFileLong(ch, kMagic);
    WriteFileDouble(ch, kVersion);
    WriteFileLong(ch, 2);                    // key frames
    WriteFileLong(ch, std::size(kColours));  // colours
    WriteFileLong(ch, kVertexCount);         // texture pairs, one per vertex
    for (uint32_t colour : kColours) WriteFileLong(ch, colour);
    // Each face shows the whole texture once.
    for (int face = 0; face < 6; ++face) {
        for (const auto& corner : kCorners) {
            WriteFloat(ch, (corner[0] + 1) / 2.0f);
            WriteFloat(ch, (corner[1] + 1) / 2.0f);
        }
    }
    for (const auto& halfSize : kKeyFrames) {
        WriteFileLong(ch, kVertexCount);
        for (int axis = 0; axis < 3; ++axis) WriteFloat(ch, kOffset);
        for (int axis = 0; axis < 3; ++axis) WriteFloat(ch, kScale);
        for (const Face& face : kFaces) {
            for (const auto& corner : kCorners) {
                for (int axis = 0; axis < 3; ++axis) {
                    const int onUnitBox =
                        face.normal[axis] + corner[0] * face.right[axis] + corner[1] * face.up[axis];
                    WriteFileByte(ch, PositionByte(onUnitBox * halfSize[axis]));
                }
                WriteFileByte(ch, face.normalIndex);
                WriteFileByte(ch, face.colour);
            }
        }
    }
    CloseFileChannel(ch);
    return true;
}

// ---- The texture ----------------------------------------------------------------------------------------

// An 8 × 8 checker of white and light grey, drawn into a sprite slot through a render target. The texture
// multiplies the vertex colours, so light squares keep them and grey ones darken them.
void MakeChecker() {
    constexpr int kSquare = 8;
    CreateRenderTarget(0, kCheckerSlot, 8 * kSquare, 8 * kSquare);
    UseRenderTarget(0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            DrawRect(x * kSquare, y * kSquare, kSquare, kSquare, (x + y) % 2 == 0 ? kWhite : kLightGrey);
        }
    }
    UseRenderTarget(-1);  // back to the window
}

// Makes the model and loads it into its slot; the text says what went wrong, or is empty.
RtString MakeModel() {
    const RtString file = GetTempDir() + "example-spinning-model.ddd";
    if (!WriteModelFile(file)) return "The model file could not be written.";
    const RtNumber loaded = LoadModel(kModelSlot, file);
    DeleteFile(file);  // the model stays loaded
    if (loaded == 0) return "The model could not be loaded.";
    MakeChecker();
    SetModelTexture(kModelSlot, kCheckerSlot);
    return "";
}

}  // namespace

[[noreturn]] void GameMain() {
    const RtString problem = MakeModel();

    // The camera looks at the origin from above and in front; y is up. The light travels right, down and
    // away from the camera; the ambient light keeps the faces turned away from it visible.
    RtNumber distance = 6.5;
    SetLight(0.5, -1, 1, 0xC0C0C0);
    SetAmbientLight(0x505050);

    // A model that did not load has no frames, and DrawModel draws nothing for it.
    const RtNumber frameCount = std::max<RtNumber>(GetModelFrameCount(kModelSlot), 1);
    RtNumber turnByHand = 0;
    for (;;) {
        if (IsKeyDown(kKeyLeft)) turnByHand += 3;
        if (IsKeyDown(kKeyRight)) turnByHand -= 3;
        if (IsKeyDown(kKeyUp)) distance = std::max<RtNumber>(distance - 0.1, 3);
        if (IsKeyDown(kKeyDown)) distance = std::min<RtNumber>(distance + 0.1, 15);
        SetCamera(0, distance * 0.4, -distance, 0, 0, 0);

        // The backdrop first: nothing clears the window between frames.
        DrawRect(0, 0, kWidth, kHeight / 2, kSky);
        DrawRect(0, kHeight / 2, kWidth, kHeight / 2, kGround);

        // Then the model, at the origin: a key frame a second, a turn every eight seconds. The fraction of
        // the frame number blends one key frame into the next.
        const RtNumber seconds = GetElapsedTime() / 1000;
        const RtNumber frame = std::fmod(seconds, frameCount);
        const RtNumber turn = std::fmod(seconds * 45 + turnByHand, 360);
        DrawModel(kModelSlot, frame, 0, 0, 0, 0, turn, 0, 1);

        // Last the panel, which lies over the model where they meet.
        DrawRect(0, kPanelTop, kWidth, kHeight - kPanelTop, kPanel);
        PrintText("Example: spinning model", 16, kPanelTop + 12);
        PrintText("Left, Right: turn   Up, Down: nearer, further   Escape: end", 16, kPanelTop + 32);
        const RtNumber keyFrame = std::floor(frame);
        const RtNumber percent = std::floor((frame - keyFrame) * 100);
        PrintText(problem.Length() != 0
                      ? problem
                      : RtString("Key frame ") + keyFrame + ", " + percent + "% on to the next",
                  16, kPanelTop + 52);
        PresentFrame();
    }
}

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    ProgramMain(argc, argv, settings, "Example: spinning model", GameMain);
}
