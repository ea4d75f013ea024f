// The matrices of 3D drawing, column-major as GL takes them. The space is left-handed: x to the right, y up,
// z into the screen as the default camera (at z = -10 looking at the origin) sees it.
#pragma once

struct Matrix4 {
    float m[16];  // column-major: m[4 * column + row]
};

struct Vector3 {
    float x, y, z;
};

Matrix4 Multiply(const Matrix4& a, const Matrix4& b);  // a × b: b applied first

// World to eye: eye space has the camera at its origin, x right, y up and z forward (depth). The view's up
// is world y, or world z when looking straight up or down. Needs eye != target.
Matrix4 LookAt(const Vector3& eye, const Vector3& target);

// Eye to GL clip space for a vertical field of view in degrees, width / height `aspect`, and the near and
// far distances (0 < near < far).
Matrix4 Perspective(float fieldOfViewDegrees, float aspect, float nearDistance, float farDistance);

// A model's placement: scaled by `scale`, turned about x, then y, then z (degrees; a positive turn is
// counter-clockwise looking along the axis from its negative side), then moved to `position`.
Matrix4 ModelPlacement(const Vector3& position, const Vector3& turnDegrees, float scale);

// The turns alone, as a 3 × 3 column-major matrix for normals (a negative scale mirrors them too).
void NormalTurn(const Matrix4& placement, float scale, float (&out)[9]);
