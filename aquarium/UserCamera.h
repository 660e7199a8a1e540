#pragma once
// The aquarium's camera. Mouse drags orbit and zoom it; it follows a chosen fish with a damped,
// slowly drifting motion, watches the school when no fish is chosen, keeps under the water surface
// and above the sand, and carries the collider of its view volume.

#include "aquarium/OrbitCamera.h"
#include "engine/collide/FrustumShape.h"
#include "engine/math/IntervalTimer.h"

class CollisionObject;
class GroundHeight;

class UserCamera : public OrbitCamera {
public:
    UserCamera();
    UserCamera(const UserCamera&) = delete;
    UserCamera& operator=(const UserCamera&) = delete;

    // Mouse moves go through HandleInput.
    bool HandleMouse(WPARAM wParam, LPARAM lParam) override;
    // Radii below 10 or beyond the far plane are refused.
    void SetRadius(float radius) override;

    // Maps the buttons and Alt: a left drag orbits; a drag with Alt + left, middle, left + right or
    // right + middle zooms by the vertical motion; right alone and left + middle do nothing. A move
    // that changed the camera makes Follow take the camera's place relative to the fish afresh and
    // pause the drift.
    bool HandleInput(WPARAM wParam, LPARAM lParam);

    // The view-volume collider; update recomputes its corners from the projection first (needed
    // after a projection change). It follows the camera's placement by itself.
    const CollisionObject& GetFrustum(bool update);
    const FrustumShape& Frustum() const { return frustum_; }

    // Starts a look transition of seconds from the current view towards the followed fish.
    void StartTransition(float seconds);
    // Lets the drift start at once.
    void ResetMotion();
    // One step towards fishMatrix's fish at about distance; snap drifts at once. The matrix is
    // recognised by address as the fish of the last step.
    void Follow(const Matrix4& fishMatrix, float distance, bool snap);
    // Keeps the camera below the ceiling and above the ground.
    void Idle();
    // One step of gliding to targetHeight with a slow bob, levelling the view.
    void WatchSchool(float targetHeight);
    // Wanders the placement relative to the fish: nearer or farther within distance..3 distance,
    // turning about the fish.
    void Drift(Matrix4& relative, float distance);

    // The ground the camera stays above; null (the default) for none. Not owned.
    void SetGround(const GroundHeight* ground) { ground_ = ground; }
    const GroundHeight* GetGround() const { return ground_; }

    float GetCeiling() const { return ceiling_; }
    bool IsDrifting() const { return drifting_; }
    bool IsTransitionRunning() const { return transitionRunning_; }
    const IntervalTimer& GetTransitionTimer() const { return transitionTimer_; }
    const IntervalTimer& GetDriftTimer() const { return driftTimer_; }
    const Matrix4& GetRelative() const { return relative_; }
    const Vector3& GetVelocity() const { return velocity_; }

private:
    bool transitionRunning_ = false;
    bool moved_ = true;
    bool relativePending_ = false;
    Matrix4 relative_;
    IntervalTimer transitionTimer_ {0, 0};
    IntervalTimer driftTimer_ {0, 15};
    float ceiling_ = -100.0f;
    FrustumShape frustum_;
    Vector3 velocity_ {0, 0, 0};
    bool drifting_ = false;
    // Only compared, never read: the fish may be gone.
    const Matrix4* lastFishMatrix_ = nullptr;
    const GroundHeight* ground_ = nullptr;
};
