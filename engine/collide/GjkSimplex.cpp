/*
 * Keeps up to four GJK points in slots chosen by bitmasks and runs Johnson's sub-algorithm on
 * them. AddPoint puts a new point in the lowest free slot but does not add it to bits_.
 * ClosestPoint then updates the dot products and sub-determinants that involve that point, finds a
 * subset whose weights pass IsValid, and shrinks bits_ to that subset plus the newest point. det_
 * is state shared across calls: entries for subsets without the newest point come from earlier
 * calls. ComputePoints reuses the weights of the current bits_, so it follows a successful
 * ClosestPoint.
 */
#include "engine/collide/GjkSimplex.h"

namespace {

// A subset's weights must stay clear of zero: a barely positive sub-determinant means a
// degenerate (flat) subset whose weights would be noise.
const double kMinimumWeight = 0.005;

} // namespace

// Only the masks are cleared; dot_ and det_ keep old values, and ComputeDeterminants overwrites
// every entry for a subset that holds a newly added point.
void GjkSimplex::Reset()
{
    bits_ = 0;
    last_ = 0;
    lastBit_ = 0;
    allBits_ = 0;
}

bool GjkSimplex::AddPoint(const Vector3& w, const Vector3& a, const Vector3& b)
{
    // Compares against every slot in allBits_, which after ClosestPoint can still include a point
    // dropped from bits_ in that step.
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
        if ((allBits_ & bit) && w_[i] == w)
            return false;
    // Lowest slot not in bits_: with bits_ = 0b0101, last_ becomes 1 and lastBit_ 2. A free slot
    // is expected, as IsFull reports.
    last_ = 0;
    lastBit_ = 1;
    while (bits_ & lastBit_) {
        ++last_;
        lastBit_ <<= 1;
    }
    w_[last_] = w;
    a_[last_] = a;
    b_[last_] = b;
    // The newest point joins allBits_ only; bits_ takes it in ClosestPoint.
    allBits_ = bits_ | lastBit_;
    return true;
}

void GjkSimplex::ComputeDeterminants()
{
    // Dot products of the newest point with the held ones.
    const int n = last_;
    // Symmetric dot products in double, computed once per new point and reused by later calls.
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
        if (bits_ & bit)
            dot_[i][n] = dot_[n][i] = static_cast<double>(w_[i].x) * w_[n].x
                + static_cast<double>(w_[i].y) * w_[n].y + static_cast<double>(w_[i].z) * w_[n].z;
    dot_[n][n] = static_cast<double>(w_[n].x) * w_[n].x + static_cast<double>(w_[n].y) * w_[n].y
        + static_cast<double>(w_[n].z) * w_[n].z;

    // For a subset X and a point j outside it, with k any member of X:
    //   det[X + j][j] = sum over i in X of det[X][i] * (w_i . w_k - w_i . w_j).
    // Only the subsets that contain the newest point change.
    det_[lastBit_][n] = 1;
    // Each held point j pairs with the newest point n; the recursion with k = n gives
    // det[{j,n}][j] = w_n·w_n − w_n·w_j.
    for (int j = 0, sj = 1; j < 4; ++j, sj <<= 1) {
        if (!(bits_ & sj))
            continue;
        const int pair = sj | lastBit_;
        det_[pair][j] = dot_[n][n] - dot_[n][j];
        det_[pair][n] = dot_[j][j] - dot_[j][n];
        // Only k below j, so each triple {k, j, n} is built once; det of the pair {k, j} was made
        // when the later of the two was added.
        for (int k = 0, sk = 1; k < j; ++k, sk <<= 1) {
            if (!(bits_ & sk))
                continue;
            const int triple = sk | pair;
            det_[triple][k]
                = det_[pair][j] * (dot_[j][j] - dot_[j][k]) + det_[pair][n] * (dot_[n][j] - dot_[n][k]);
            det_[triple][j] = det_[sk | lastBit_][k] * (dot_[k][k] - dot_[k][j])
                + det_[sk | lastBit_][n] * (dot_[n][k] - dot_[n][j]);
            det_[triple][n]
                = det_[sk | sj][k] * (dot_[k][k] - dot_[k][n]) + det_[sk | sj][j] * (dot_[j][k] - dot_[j][n]);
        }
    }
    // The four-point entries use the triples, just computed or kept from earlier; entry 0 takes
    // point 1 as k, the others take point 0.
    if (allBits_ == 15) {
        det_[15][0] = det_[14][1] * (dot_[1][1] - dot_[1][0]) + det_[14][2] * (dot_[2][1] - dot_[2][0])
            + det_[14][3] * (dot_[3][1] - dot_[3][0]);
        det_[15][1] = det_[13][0] * (dot_[0][0] - dot_[0][1]) + det_[13][2] * (dot_[2][0] - dot_[2][1])
            + det_[13][3] * (dot_[3][0] - dot_[3][1]);
        det_[15][2] = det_[11][0] * (dot_[0][0] - dot_[0][2]) + det_[11][1] * (dot_[1][0] - dot_[1][2])
            + det_[11][3] * (dot_[3][0] - dot_[3][2]);
        det_[15][3] = det_[7][0] * (dot_[0][0] - dot_[0][3]) + det_[7][1] * (dot_[1][0] - dot_[1][3])
            + det_[7][2] * (dot_[2][0] - dot_[2][3]);
    }
}

bool GjkSimplex::IsValid(int subset) const
{
    // Every member has a clearly positive weight, and no point left out would pull the closest
    // point towards itself.
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
        if (!(allBits_ & bit))
            continue;
        if (subset & bit) {
            // The negated comparison also rejects a NaN weight.
            if (!(det_[subset][i] > kMinimumWeight))
                return false;
        } else if (det_[subset | bit][i] > 0) {
            return false;
        }
    }
    return true;
}

double GjkSimplex::WeightSum(int subset) const
{
    double sum = 0;
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
        if (subset & bit)
            sum += det_[subset][i];
    return sum;
}

bool GjkSimplex::ClosestPoint(Vector3& v)
{
    ComputeDeterminants();
    auto weighted = [this](int subset) {
        double x = 0, y = 0, z = 0;
        for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
            if (subset & bit) {
                x += det_[subset][i] * w_[i].x;
                y += det_[subset][i] * w_[i].y;
                z += det_[subset][i] * w_[i].z;
            }
        }
        const double sum = WeightSum(subset);
        return Vector3(static_cast<float>(x / sum), static_cast<float>(y / sum), static_cast<float>(z / sum));
    };
    // Old-point subsets joined with the newest, in falling bitmask order: with bits_ = 0b011 it
    // tests 0b011, 0b010 and 0b001, each plus lastBit_.
    for (int subset = bits_; subset; --subset) {
        if ((subset & bits_) == subset && IsValid(subset | lastBit_)) {
            bits_ = subset | lastBit_;
            v = weighted(bits_);
            return true;
        }
    }
    // Last, the newest point alone, whose own weight is 1.
    if (IsValid(lastBit_)) {
        bits_ = lastBit_;
        v = w_[last_];
        return true;
    }
    return false;
}

void GjkSimplex::ComputePoints(Vector3& a, Vector3& b) const
{
    double pa[3] = {0, 0, 0}, pb[3] = {0, 0, 0};
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
        if (!(bits_ & bit))
            continue;
        const double weight = det_[bits_][i];
        pa[0] += weight * a_[i].x;
        pa[1] += weight * a_[i].y;
        pa[2] += weight * a_[i].z;
        pb[0] += weight * b_[i].x;
        pb[1] += weight * b_[i].y;
        pb[2] += weight * b_[i].z;
    }
    const double sum = WeightSum(bits_);
    // A zero or NaN weight sum gives zero points.
    if (!(sum > 0)) {
        a = Vector3();
        b = Vector3();
        return;
    }
    a = Vector3(
        static_cast<float>(pa[0] / sum), static_cast<float>(pa[1] / sum), static_cast<float>(pa[2] / sum));
    b = Vector3(
        static_cast<float>(pb[0] / sum), static_cast<float>(pb[1] / sum), static_cast<float>(pb[2] / sum));
}
