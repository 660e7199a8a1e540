/*
 * Checks the D3DX vector, matrix, quaternion and colour helpers against results worked out by
 * hand. The cases fix the conventions used: row vectors multiplied on the left, left-handed view
 * and projection with depth from 0 to 1, and output pointers allowed to alias inputs. They also
 * cover degenerate input, which yields zero vectors or a null return with the output untouched.
 * The file-local helpers compare within a tolerance, since exact equality is asserted only where
 * the arithmetic is exact.
 */
#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kPi = 3.14159265f;

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << "element " << i << "," << j;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    return *D3DXMatrixIdentity(&m);
}

// A rotation about y by 90 degrees and a translation: no element is trivial in the product.
const D3DXMATRIX kAffine(0, 0, -1, 0, 0, 2, 0, 0, 1, 0, 0, 0, 5, -3, 7, 1);

} // namespace

TEST(D3DXVec3, NormalizeGivesUnitVectorsAndZeroForNoDirection)
{
    // 1e-20 still has a normal-float length, so it normalizes to (1, 0, 0); the zero vector has no
    // direction and must come back as zero.
    const struct {
        D3DXVECTOR3 in;
        D3DXVECTOR3 expected;
    } cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, -2}, {0, 0, -1}}, {{1e-20f, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}}, {{1e-40f, 0, 0}, {0, 0, 0}}, // denormal: 1 / length overflows
    };
    for (const auto& c : cases) {
        // Seeded with 9s so a zero result shows that every component was written.
        D3DXVECTOR3 out(9, 9, 9);
        EXPECT_EQ(D3DXVec3Normalize(&out, &c.in), &out);
        EXPECT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z));
        ExpectNear(out, c.expected);
    }
    D3DXVECTOR3 inPlace(0, 5, 0);
    D3DXVec3Normalize(&inPlace, &inPlace);
    ExpectNear(inPlace, D3DXVECTOR3(0, 1, 0));
}

TEST(D3DXVec3, CrossIsLeftHandedAndTransformsFollowRowVectors)
{
    // x cross y gives +z, and the output may be one of the inputs.
    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z;
    D3DXVec3Cross(&z, &x, &y);
    ExpectNear(z, D3DXVECTOR3(0, 0, 1));
    D3DXVec3Cross(&x, &x, &y); // output aliasing an input
    ExpectNear(x, D3DXVECTOR3(0, 0, 1));

    const D3DXVECTOR3 p(1, 2, 3);
    D3DXVECTOR3 out;
    // Row vector times the upper 3 x 3 of kAffine: 1*(0,0,-1) + 2*(0,2,0) + 3*(1,0,0) = (3, 4,
    // -1). TransformCoord then adds the translation row (5, -3, 7).
    D3DXVec3TransformNormal(&out, &p, &kAffine);
    ExpectNear(out, D3DXVECTOR3(3, 4, -1));
    D3DXVec3TransformCoord(&out, &p, &kAffine);
    ExpectNear(out, D3DXVECTOR3(8, 1, 6));

    D3DXMATRIX projective = Identity();
    projective._44 = 0;
    // With w taken from z = 3, TransformCoord divides (1, 2, 3) by 3.
    projective._34 = 1; // w = z
    D3DXVec3TransformCoord(&out, &p, &projective);
    ExpectNear(out, D3DXVECTOR3(1.0f / 3, 2.0f / 3, 1));

    const D3DXVECTOR4 v(1, 2, 3, 0);
    D3DXVECTOR4 r;
    // w 0 drops the translation row, so the result matches TransformNormal's (3, 4, -1) exactly.
    D3DXVec4Transform(&r, &v, &kAffine);
    EXPECT_EQ(r, D3DXVECTOR4(3, 4, -1, 0));
}

TEST(D3DXMatrix, MultiplyAppliesTheLeftMatrixFirstAndAllowsAliasing)
{
    D3DXMATRIX scale = Identity();
    scale._11 = 2;
    D3DXMATRIX move = Identity();
    move._41 = 10;
    D3DXMATRIX product;
    // (1, 0, 0) is scaled to (2, 0, 0), then moved to (12, 0, 0), so the left matrix acts first.
    D3DXMatrixMultiply(&product, &scale, &move);
    const D3DXVECTOR3 p(1, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &product);
    ExpectNear(out, D3DXVECTOR3(12, 0, 0)); // scaled, then moved

    D3DXMATRIX a = kAffine;
    const D3DXMATRIX expected = kAffine * kAffine;
    // Output aliasing both inputs must still equal the product computed into a fresh matrix,
    // through both the function and operator *=.
    D3DXMatrixMultiply(&a, &a, &a);
    EXPECT_EQ(a, expected);
    D3DXMATRIX b = kAffine;
    b *= b;
    EXPECT_EQ(b, expected);
}

TEST(D3DXMatrix, InverseUndoesTheMatrixAndRefusesSingularOnes)
{
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, kPi / 4, 4.0f / 3, 0.1f, 3000);
    D3DXMATRIX general(2, 1, 0, 3, 0, 1, 4, 0, 1, 0, 1, 2, 5, 6, 0, 1);
    for (const D3DXMATRIX& m : {kAffine, projection, general}) {
        D3DXMATRIX inverse;
        float det = 0;
        ASSERT_EQ(D3DXMatrixInverse(&inverse, &det, &m), &inverse);
        ExpectNear(m * inverse, Identity(), 1e-4f);
        D3DXMATRIX inPlace = m;
        // The determinant pointer may be null, and an in-place inverse must equal the one written
        // elsewhere.
        D3DXMatrixInverse(&inPlace, nullptr, &inPlace);
        ExpectNear(inPlace, inverse);
    }
    float det = 0;
    D3DXMATRIX affineInverse;
    D3DXMatrixInverse(&affineInverse, &det, &kAffine);
    // The upper 3 x 3 rows (0,0,-1), (0,2,0), (1,0,0) have determinant 2. The last column
    // (0,0,0,1) leaves that unchanged.
    EXPECT_NEAR(det, 2.0f, 1e-5f);

    D3DXMATRIX singular = kAffine;
    // A zero row makes the determinant 0, so the inverse is refused with a null return and the
    // output left as it was.
    singular._21 = singular._22 = singular._23 = 0;
    D3DXMATRIX untouched = kAffine;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    EXPECT_EQ(untouched, kAffine);
}

TEST(D3DXMatrix, LookAtAndPerspectiveAreLeftHandedWithDepthZeroToOne)
{
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    // Eye at z -10 looking at the origin: the view matrix adds 10 to z and leaves x and y as they
    // are.
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    const struct {
        D3DXVECTOR3 world;
        D3DXVECTOR3 inView;
    } points[] = {
        {{0, 0, -10}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 10}},
        {{1, 0, 0}, {1, 0, 10}}, // +x stays to the right in a left-handed view
        {{0, 2, 5}, {0, 2, 15}},
    };
    for (const auto& p : points) {
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &p.world, &view);
        ExpectNear(out, p.inView);
    }

    // Looking along +x from the origin: the view's z axis is world x.
    const D3DXVECTOR3 origin(0, 0, 0), ahead(5, 0, 0);
    // Looking along +x, world +z ends up at view x -1, on the left.
    D3DXMatrixLookAtLH(&view, &origin, &ahead, &up);
    D3DXVECTOR3 out;
    const D3DXVECTOR3 towardsZ(0, 0, 1);
    D3DXVec3TransformCoord(&out, &towardsZ, &view);
    ExpectNear(out, D3DXVECTOR3(-1, 0, 0));

    D3DXMATRIX projection;
    // A 90-degree field gives yScale = cot 45° = 1, and xScale = yScale / aspect 2 = 0.5.
    D3DXMatrixPerspectiveFovLH(&projection, kPi / 2, 2.0f, 1.0f, 1000.0f);
    EXPECT_NEAR(projection._22, 1.0f, 1e-6f);
    EXPECT_NEAR(projection._11, 0.5f, 1e-6f);
    // _34 = 1 copies view z into w and _44 = 0 drops the constant, so TransformCoord divides by
    // view z.
    EXPECT_EQ(projection._34, 1.0f);
    EXPECT_EQ(projection._44, 0.0f);
    // Near 1 and far 1000 map to depths 0 and 1. At the near plane, (2, 1, 1) maps to x = 2 * 0.5
    // = 1 and y = 1.
    const D3DXVECTOR3 nearPoint(0, 0, 1), farPoint(0, 0, 1000), corner(2, 1, 1);
    D3DXVec3TransformCoord(&out, &nearPoint, &projection);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    D3DXVec3TransformCoord(&out, &farPoint, &projection);
    EXPECT_NEAR(out.z, 1.0f, 1e-6f);
    D3DXVec3TransformCoord(&out, &corner, &projection);
    ExpectNear(out, D3DXVECTOR3(1, 1, 0));
}

TEST(D3DXQuaternion, RotationMatrixAndSlerpFollowTheRotation)
{
    // 90 degrees about y turns +x to -z (left-handed, row vectors).
    const float s = std::sqrt(0.5f);
    // (0, sin 45°, 0, cos 45°) is a 90-degree turn about y.
    const D3DXQUATERNION quarterY(0, s, 0, s);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &quarterY);
    const D3DXVECTOR3 x(1, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &x, &m);
    ExpectNear(out, D3DXVECTOR3(0, 0, -1));

    const D3DXQUATERNION identity(0, 0, 0, 1);
    const D3DXQUATERNION halfTurnZ(0, 0, 1, 0);
    // Negating an end quaternion gives the same rotation, and the expected results follow the
    // shorter arc. Ends that are equal or negated need no arc and keep identity at any t.
    const struct {
        D3DXQUATERNION b;
        float t;
        D3DXQUATERNION expected;
    } cases[] = {
        {halfTurnZ, 0.0f, identity},
        {halfTurnZ, 1.0f, halfTurnZ},
        {halfTurnZ, 0.5f, {0, 0, s, s}}, // a quarter turn
        {-halfTurnZ, 0.5f, {0, 0, -s, s}}, // the same rotation reached the short way
        {identity, 0.3f, identity}, // equal ends: straight-line weights
        {-identity, 0.7f, identity},
    };
    for (const auto& c : cases) {
        D3DXQUATERNION q;
        D3DXQuaternionSlerp(&q, &identity, &c.b, c.t);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f);
        EXPECT_NEAR(q.w, c.expected.w, 1e-5f);
    }
}

TEST(D3DXColor, ConvertsPackedWordsBothWays)
{
    // Each byte maps to byte / 255, so alpha 0x80 is 128 / 255.
    const D3DXCOLOR c(D3DCOLOR_ARGB(0x80, 0xFF, 0x00, 0x33));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_EQ(static_cast<D3DCOLOR>(c), D3DCOLOR_ARGB(0x80, 0xFF, 0x00, 0x33));
    // Packing back clamps 2 to 255 and -1 to 0; 0.5 * 255 = 127.5 is expected to become 0x80.
    EXPECT_EQ(
        static_cast<D3DCOLOR>(D3DXCOLOR(2.0f, -1.0f, 0.5f, 1.0f)), D3DCOLOR_ARGB(0xFF, 0xFF, 0x00, 0x80));
}
