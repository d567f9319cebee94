/*
 * Works out where each pivot of a model stands by chaining small transforms from parent to child.
 * poseHierarchy builds a local matrix from the pivot's rest values, adds the animation's change
 * for the chosen frame, and multiplies the result onto the parent's finished matrix. It reads
 * parents from the same list it is filling, so the order of the pivots matters.
 */
#include "core/model/hierarchy_pose.h"

namespace qor_model {

Matrix4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The product applies b first and a second, so a parent goes on the left and its child on the
// right.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[4 * k + row] * b[4 * column + k];
            }
            out[4 * column + row] = sum;
        }
    }
    return out;
}

// The quaternion is not normalized here, so one of unit length is needed for a pure rotation. With
// z = w = 0.7071 the first column becomes (0, 1, 0): a quarter turn that takes x to y.
Matrix4 rigidMatrix(const std::array<float, 4>& q, const std::array<float, 3>& t) {
    float x = q[0];
    float y = q[1];
    float z = q[2];
    float w = q[3];
    return {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
            2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
            2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
            t[0],                    t[1],                    t[2],                    1};
}

std::vector<Matrix4> poseHierarchy(const W3dHierarchy& hierarchy, const W3dAnimation* animation, uint32_t frame,
                                   std::vector<uint8_t>* visible) {
    const size_t count = hierarchy.pivots.size();
    std::vector<Matrix4> result(count, identityMatrix());
    if (visible != nullptr) {
        visible->assign(count, 1);
    }
    if (animation != nullptr && animation->frameCount == 0) {
        animation = nullptr;
    }
    // A frame past the end holds the last one: 25 of 10 frames becomes 9. An empty animation was
    // dropped before this, or the subtraction would wrap.
    if (animation != nullptr && frame >= animation->frameCount) {
        frame = animation->frameCount - 1;
    }
    const size_t f = frame;
    // Pivot 0 is skipped: it keeps the identity matrix and stays visible, whatever the file or
    // animation gives for it.
    for (size_t i = 1; i < count; ++i) {
        const W3dPivot& pivot = hierarchy.pivots[i];
        Matrix4 parent = pivot.parent >= 0 && static_cast<size_t>(pivot.parent) < i
                             ? result[static_cast<size_t>(pivot.parent)]
                             : identityMatrix();
        Matrix4 local = rigidMatrix(pivot.rotation, pivot.translation);
        if (animation != nullptr && i < animation->translations.size()) {
            // Lists shorter than the frame (only from hand-made animations)
            // count as absent rather than being read past their end.
            std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
            std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
            if (i < animation->rotations.size() && animation->rotations[i].size() >= (f + 1) * 4) {
                const std::vector<float>& r = animation->rotations[i];
                rotation = {r[f * 4], r[f * 4 + 1], r[f * 4 + 2], r[f * 4 + 3]};
            }
            const std::vector<float>& t = animation->translations[i];
            if (t.size() >= (f + 1) * 3) {
                translation = {t[f * 3], t[f * 3 + 1], t[f * 3 + 2]};
            }
            // The animation's change stands on the right, so it acts in the pivot's own rest frame
            // and adds to the rest pose instead of replacing it.
            local = multiply(local, rigidMatrix(rotation, translation));
            if (visible != nullptr && i < animation->visibility.size() && animation->visibility[i].size() > f) {
                (*visible)[i] = animation->visibility[i][f];
            }
        }
        result[i] = multiply(parent, local);
    }
    return result;
}

}  // namespace qor_model
