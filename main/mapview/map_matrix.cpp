/*
 * Small matrix and vector arithmetic for the map's camera. Matrices are stored by column and
 * multiply column vectors from the left, so a translation sits in the fourth column, while at()
 * takes the row first. Nothing here divides by w; that is left to the caller.
 */
#include "main/mapview/map_matrix.h"

#include <cmath>

namespace qor_app {

Mat4 Mat4::identity() {
    Mat4 m;
    for (int i = 0; i < 4; ++i) {
        m.at(i, i) = 1;
    }
    return m;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    Vec4 r{0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r[row] += columns[c][row] * v[c];
        }
    }
    return r;
}

// Transforms each column of the right-hand matrix, so the product applies the right-hand matrix
// first.
Mat4 Mat4::operator*(const Mat4& m) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        r.columns[c] = *this * m.columns[c];
    }
    return r;
}

// Reduces the left half of [M | I] to the identity, which turns the right half into the inverse.
// None is returned just for a pivot of exactly 0; a nearly singular matrix still gives a result,
// with very large entries.
std::optional<Mat4> Mat4::inverse() const {
    // Gauss-Jordan with partial pivoting, in double so a deep projection keeps
    // its precision.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = at(r, c);
            a[r][c + 4] = r == c ? 1 : 0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest remaining entry as pivot limits rounding error and gets past a zero
        // on the diagonal.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        if (a[pivot][c] == 0) {
            return std::nullopt;
        }
        if (pivot != c) {
            for (int k = 0; k < 8; ++k) {
                std::swap(a[pivot][k], a[c][k]);
            }
        }
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k) {
            a[c][k] /= d;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != c && a[r][c] != 0) {
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k) {
                    a[r][k] -= f * a[c][k];
                }
            }
        }
    }
    Mat4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m.at(r, c) = static_cast<float>(a[r][c + 4]);
        }
    }
    return m;
}

float dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 operator*(const Vec3& a, float k) {
    return {a[0] * k, a[1] * k, a[2] * k};
}
float length(const Vec3& a) {
    return std::sqrt(dot(a, a));
}

// A zero vector comes back unchanged, which avoids a division by zero; callers cannot count on
// length 1.
Vec3 normalize(const Vec3& a) {
    const float l = length(a);
    return l > 0 ? a * (1 / l) : a;
}

// Builds a view matrix looking down negative z: with the eye at (0, 0, 10), the centre at the
// origin and y up, the origin lands at z = -10. `up` must not be parallel to the view direction,
// or the side and up rows become zero and the matrix has no inverse.
Mat4 mapLookAt(const Vec3& eye, const Vec3& center, const Vec3& up) {
    const Vec3 f = normalize(center - eye);
    const Vec3 s = normalize(cross(f, up));
    const Vec3 u = cross(s, f);
    Mat4 m = Mat4::identity();
    for (int c = 0; c < 3; ++c) {
        m.at(0, c) = s[c];
        m.at(1, c) = u[c];
        m.at(2, c) = -f[c];
    }
    m.at(0, 3) = -dot(s, eye);
    m.at(1, 3) = -dot(u, eye);
    m.at(2, 3) = dot(f, eye);
    return m;
}

}  // namespace qor_app
