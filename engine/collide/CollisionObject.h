#pragma once
// A collider: a shape (not owned) and the owner's matrix that places it (none means identity).
// The matrix is read at every test, so the collider follows its owner.

#include <memory>

class CollisionShape;
struct Matrix4;
struct Vector3;

class CollisionObject {
public:
    CollisionObject(const CollisionShape* shape, const Matrix4* matrix) : shape_(shape), matrix_(matrix) { }
    virtual ~CollisionObject() = default;

    // Whether the two colliders overlap. direction is the caller's search vector for this pair:
    // read as the first search direction and overwritten with the last one, so the next test of the
    // pair starts where this one ended. It may be null; a zero vector starts from the offset
    // between the two.
    bool Intersects(const CollisionObject& other, Vector3* direction) const;

    const CollisionShape* Shape() const { return shape_; }
    const Matrix4* Matrix() const { return matrix_; }
    void SetShape(const CollisionShape* shape) { shape_ = shape; }
    void SetMatrix(const Matrix4* matrix) { matrix_ = matrix; }

private:
    const CollisionShape* shape_;
    const Matrix4* matrix_;
};

// A collider that also keeps a private copy of its matrix as it was at construction (tests still
// read the owner's matrix through the pointer).
class CollisionObjectWithCopy : public CollisionObject {
public:
    CollisionObjectWithCopy(const CollisionShape* shape, const Matrix4* matrix);
    ~CollisionObjectWithCopy() override;

    const Matrix4* Copy() const { return copy_.get(); }

private:
    std::unique_ptr<Matrix4> copy_;
};
