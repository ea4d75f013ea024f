// Writes the test cube in every model form into a folder, as the model file fuzzer's seeds: each file's
// first byte chooses the fuzzer's file name ending.
#include <cstdio>
#include <fstream>
#include <string>

#include "model_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-model-seeds FOLDER\n");
        return 2;
    }
    using namespace model_files;
    const struct {
        const char* name;
        char ending;  // the fuzzer's index of the file name ending
        std::string bytes;
    } seeds[] = {
        {"cube.ddd", 0, CubeBinary(2)},
        {"cube.obj", 1, CubeObj()},
        {"cube.gltf", 2, CubeGltf(GltfOptions().Morph())},
        {"moving.gltf", 2, CubeGltf(GltfOptions().Moving())},
        {"cube.glb", 3, CubeGlb()},
        {"cube.x", 4, CubeX()},
    };
    for (const auto& seed : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary | std::ios::trunc);
        out << seed.ending << seed.bytes;
        if (!out) {
            std::fprintf(stderr, "write-model-seeds: cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
