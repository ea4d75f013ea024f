// Free polygons: a triangle fan of coloured, optionally textured vertices.
#pragma once

#include <cstdint>

#include "base/number.h"

// A fan holds at most this many vertices; further ones are ignored.
constexpr int32_t kMostPolygonVertices = 1 << 20;

// Starts a new fan textured with `slot`; a slot outside 0..65535 (by convention a negative one) draws
// the fan in its vertex colours only.
void BeginPolygon(RtNumber slot);

// Adds a vertex at (x, y). u, v are pixels of the slot's picture from its top-left. The colour
// (0x00BBGGRR) is scaled by the alpha mode's factor; the transparent colour gives a vertex of alpha 0.
void AddPolygonVertex(RtNumber x, RtNumber y, RtNumber u, RtNumber v, RtNumber colour);

// Draws the fan. The vertices are kept: more added after this extend the same fan.
void EndPolygon();

// Room for `needed` vertices in the process's polygon array: at least 512, past that in steps of 128 and
// by at least half the capacity, keeping the vertices. False, with the array unchanged, past
// kMostPolygonVertices or when memory runs out.
bool ReservePolygonVertices(int32_t needed);
