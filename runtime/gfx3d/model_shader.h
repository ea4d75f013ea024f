// The GLSL program that draws models: blends two key frames' positions and normals, lights each pixel
// with one directional light plus ambient light, and multiplies in the vertex colour and the texture.
#pragma once

#include <cstdint>

// Attribute locations, bound before linking.
enum ModelAttribute : uint32_t {
    kAttributePosition0 = 0,  // location 0: GL draws only with it enabled
    kAttributeNormal0,
    kAttributePosition1,
    kAttributeNormal1,
    kAttributeTexCoord,
    kAttributeColour,
    kModelAttributeCount,
};

struct ModelShader {
    uint32_t program = 0;     // 0 = no program: the context has no shaders, or they failed to build
    int32_t transform = -1;   // clip from model, mat4
    int32_t normalTurn = -1;  // world from model for normals, mat3
    int32_t blend = -1;       // 0..1 from key frame 0 to key frame 1
    int32_t towardsLight = -1;
    int32_t lightColour = -1;
    int32_t ambient = -1;
    int32_t picture = -1;
};

// Builds the program in the current context; program 0 when shaders are missing or do not build.
ModelShader BuildModelShader();
void DeleteModelShader(ModelShader& shader);
