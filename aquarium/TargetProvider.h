#pragma once
// Where a fish going on stage is headed: a matrix whose row 3 is the target position, asked anew
// every frame so the target may move.

#include "engine/math/Matrix4.h"

class TargetProvider {
public:
    virtual ~TargetProvider() = default;
    // The target's matrix, or null when there is none.
    virtual const Matrix4* GetTarget() = 0;
};

// A target that is a matrix kept elsewhere (the school's own frame).
class MatrixTargetProvider : public TargetProvider {
public:
    explicit MatrixTargetProvider(const Matrix4* matrix) : m_matrix(matrix) { }
    const Matrix4* GetTarget() override { return m_matrix; }

private:
    const Matrix4* m_matrix;
};
