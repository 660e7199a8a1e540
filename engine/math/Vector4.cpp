/*
 * Multiplies a Vector4 as a row vector by a Matrix4, building the result in a temporary before it
 * overwrites this.
 */
#include "engine/math/Vector4.h"

#include "engine/math/Matrix4.h"

Vector4& Vector4::Transform(const Matrix4& m)
{
    const Vector4 r(x * m._11 + y * m._21 + z * m._31 + w * m._41,
        x * m._12 + y * m._22 + z * m._32 + w * m._42, x * m._13 + y * m._23 + z * m._33 + w * m._43,
        x * m._14 + y * m._24 + z * m._34 + w * m._44);
    *this = r;
    return *this;
}
