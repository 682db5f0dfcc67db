/*
 * Alternates between a timer that enables the camera and a post-render hook that disables it, so
 * each tick allows one drawn frame.
 */
#include "game/race/ReflectionCamLimiter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void ReflectionCamLimiter::Start() {
    camera_ = gameObject().GetComponent<engine::Camera>();
    if (!camera_)
        return;
    postRender_ = camera_->AddPostRender([](engine::Camera& camera) { camera.SetEnabled(false); });
    // The lower bound avoids a division by zero: 5 gives a call every 0.2 s, and 0 gives one every
    // 100 s.
    InvokeRepeating("Render", 0.0f, 1.0f / std::max(FPS, 0.01f), [this] { Render(); });
}

void ReflectionCamLimiter::Render() {
    if (camera_)
        camera_->SetEnabled(true);
}

void ReflectionCamLimiter::OnDestroy() {
    CancelInvoke();
    if (camera_ && postRender_ != 0)
        camera_->RemovePostRender(postRender_);
    postRender_ = 0;
}

}  // namespace game
