/*
 * Builds the column-major 4×4 matrices of the 3D view. LookAt maps world to eye space, Perspective
 * maps eye to clip space, and ModelPlacement maps model to world space. Multiply composes them
 * right to left, and NormalTurn pulls out the rotation part for normals. Turns come from
 * PlaneTurn, which is an identity matrix with one 2×2 block replaced.
 */
#include "gfx3d/camera_maths.h"

#include <cmath>
#include <numbers>

namespace {

Matrix4 Identity() {
    Matrix4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Normalised(const Vector3& v) {
    const float length = std::sqrt(Dot(v, v));
    // A zero-length vector gives the zero vector instead of dividing by 0, so eye == target yields
    // a degenerate matrix rather than NaNs.
    return length > 0 ? Vector3{v.x / length, v.y / length, v.z / length} : Vector3{0, 0, 0};
}

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// A turn in the plane of axes a → b (a moves towards b for a positive angle).
Matrix4 PlaneTurn(int a, int b, float degrees) {
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    Matrix4 r = Identity();
    // Column a becomes (c at row a, s at row b), so the unit a axis maps to c·a + s·b. Example:
    // 90° sends a onto b.
    r.m[4 * a + a] = c;
    r.m[4 * a + b] = s;
    r.m[4 * b + a] = -s;
    r.m[4 * b + b] = c;
    return r;
}

}  // namespace

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Row `row` of a times column `column` of b, indexed as m[4 * column + row].
            for (int k = 0; k < 4; ++k) sum += a.m[4 * k + row] * b.m[4 * column + k];
            r.m[4 * column + row] = sum;
        }
    }
    return r;
}

Matrix4 LookAt(const Vector3& eye, const Vector3& target) {
    const Vector3 forward = Normalised(Subtract(target, eye));
    Vector3 up{0, 1, 0};
    // When looking almost straight up or down, world y is nearly parallel to forward and their
    // cross product nearly vanishes, so z is used as up instead.
    if (std::fabs(forward.y) > 0.9999f) up = {0, 0, 1};
    // Left-handed: right = up × forward.
    const Vector3 right = Normalised(Cross(up, forward));
    const Vector3 trueUp = Cross(forward, right);
    Matrix4 r = Identity();
    const Vector3 axes[3] = {right, trueUp, forward};
    for (int row = 0; row < 3; ++row) {
        r.m[row] = axes[row].x;
        r.m[4 + row] = axes[row].y;
        r.m[8 + row] = axes[row].z;
        // The translation column is −R·eye, which puts the eye at the origin of eye space.
        r.m[12 + row] = -Dot(axes[row], eye);
    }
    return r;
}

Matrix4 Perspective(float fieldOfViewDegrees, float aspect, float nearDistance, float farDistance) {
    // Example: a 60° field gives tan 30° ≈ 0.577, so f ≈ 1.732.
    const float f = 1.0f / std::tan(Radians(fieldOfViewDegrees) / 2);
    Matrix4 r{};
    r.m[0] = f / aspect;
    r.m[5] = f;
    // Depth forward in eye space, so w = z and near..far maps to -1..1.
    r.m[10] = (farDistance + nearDistance) / (farDistance - nearDistance);
    r.m[11] = 1;
    r.m[14] = -2 * farDistance * nearDistance / (farDistance - nearDistance);
    return r;
}

Matrix4 ModelPlacement(const Vector3& position, const Vector3& turnDegrees, float scale) {
    Matrix4 scaling = Identity();
    scaling.m[0] = scaling.m[5] = scaling.m[10] = scale;
    // x → y for z, z → x for y, y → z for x: counter-clockwise seen from each axis's negative side.
    const Matrix4 turns = Multiply(PlaneTurn(0, 1, turnDegrees.z),
                                   Multiply(PlaneTurn(2, 0, turnDegrees.y), PlaneTurn(1, 2, turnDegrees.x)));
    // Scaling is applied before the turns. The translation is written straight into column 3
    // afterwards, since neither the turns nor the scaling has one.
    Matrix4 r = Multiply(turns, scaling);
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

void NormalTurn(const Matrix4& placement, float scale, float (&out)[9]) {
    // Dividing the 3×3 part by the scale removes a uniform scale; for example, scale 2 halves each
    // entry. A zero scale gives the zero matrix.
    const float undo = scale != 0 ? 1.0f / scale : 0.0f;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) out[3 * column + row] = placement.m[4 * column + row] * undo;
}
