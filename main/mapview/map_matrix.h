#pragma once

#include <array>
#include <optional>

#include "main/shell/store/vectors.h"

namespace qor_app {

// 4 x 4 single precision, four column vectors, acting on column vectors.
struct Mat4 {
    std::array<Vec4, 4> columns{};

    static Mat4 identity();
    float at(int row, int column) const { return columns[column][row]; }
    float& at(int row, int column) { return columns[column][row]; }
    Vec4 operator*(const Vec4& v) const;
    Mat4 operator*(const Mat4& m) const;
    // None when the matrix is singular.
    std::optional<Mat4> inverse() const;
};

float dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, float k);
float length(const Vec3& a);
// The zero vector stays zero.
Vec3 normalize(const Vec3& a);

// Right-handed look-at: the camera looks down its -z axis.
Mat4 mapLookAt(const Vec3& eye, const Vec3& center, const Vec3& up);

}  // namespace qor_app
