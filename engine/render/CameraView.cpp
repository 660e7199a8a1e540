/*
 * Builds the default perspective projection and derives the view matrix from the placement only
 * when it is read.
 */
#include "engine/render/CameraView.h"

#include <cmath>

CameraView::CameraView()
{
    // tan(pi/8) is taken over half of the pi/4 field of view; 1.001001 is 1000/999, which is
    // far/(far - near).
    const float focal = 1.0f / std::tan(0.3926991f);
    projection_ = Matrix4(focal, 0, 0, 0, //
        0, focal, 0, 0, //
        0, 0, 1.001001f, 1, //
        0, 0, -1.001001f, 0);
}

const Matrix4& CameraView::GetView()
{
    if (dirty_) {
        placement_.GetInverse(view_);
        dirty_ = false;
    }
    return view_;
}
