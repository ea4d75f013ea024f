// The fixed table of unit normals that model vertices select by index.
#pragma once

constexpr int kModelNormalCount = 162;

// Generated at build time from model_normals.txt, one x y z line per entry in table order.
extern const float modelNormals[kModelNormalCount][3];
