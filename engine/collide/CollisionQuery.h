#pragma once
// One collision test between two placed shapes: what is asked, the two matrices (either may be
// none, meaning identity), the relative transforms made on first use, and the results.

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

class CollisionShape;

class CollisionQuery {
public:
    enum Kind {
        kOverlap = 0, // do the shapes overlap
        kOverlapWithPoints = 1, // and where: closest points in each shape's own space
        kOverlapShapes = 2, // and which: the two shapes
        kDistance = 3, // closest points and separation, in world space
    };

    CollisionQuery(int kind, const Matrix4* a, const Matrix4* b, Vector3* direction)
        : kind(kind), matrixA(a), matrixB(b), direction(direction)
    {
    }

    // B's space to A's: B * inverse(A).
    const Matrix4& GetRelativeBtoA();
    // A's space to B's: A * inverse(B).
    const Matrix4& GetRelativeAtoB();
    // Element-wise absolute values of the 3x3 parts of the two.
    const Matrix4& GetAbsRelativeBtoA();
    const Matrix4& GetAbsRelativeAtoB();

    // The first search direction (in A's space): the caller's vector when it has one, else the
    // offset between the two shapes' origins, else +x. GJK never starts from an undefined vector.
    Vector3 StartDirection();
    // Hands the last search direction back to the caller, who may start the next test there.
    void StoreDirection(const Vector3& v)
    {
        if (direction)
            *direction = v;
    }

    int kind;
    const Matrix4* matrixA;
    const Matrix4* matrixB;
    Vector3* direction;

    Vector3 closestA;
    Vector3 closestB;
    const CollisionShape* shapeA = nullptr;
    const CollisionShape* shapeB = nullptr;
    Vector3 separation;

private:
    static const Matrix4& Relative(Matrix4& cache, bool& made, const Matrix4* from, const Matrix4* to);
    static void Absolute(Matrix4& out, const Matrix4& m);

    Matrix4 bToA_, aToB_, absBtoA_, absAtoB_;
    bool madeBtoA_ = false, madeAtoB_ = false, madeAbsBtoA_ = false, madeAbsAtoB_ = false;
};
