/*
 * Keeps the list of enabled cameras, packs a camera's settings into a view for the renderer, and
 * manages the callbacks run after a render. OnEnable and OnDisable maintain the shared list that
 * main() searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RunCallbacks.h"

namespace engine {

int Camera::AddPostRender(std::function<void(Camera&)> callback) {
    // Ids keep counting up and are not reused after removal, so an old id can't remove a newer
    // callback.
    const int id = nextId_++;
    postRender_.emplace_back(id, std::make_shared<std::function<void(Camera&)>>(std::move(callback)));
    return id;
}

void Camera::RemovePostRender(int id) {
    auto it =
        std::find_if(postRender_.begin(), postRender_.end(), [&](const auto& p) { return p.first == id; });
    if (it != postRender_.end())
        postRender_.erase(it);
}

void Camera::RunPostRender() {
    RunCallbacks(postRender_, *this);
}

Camera* Camera::main() {
    for (Camera* c : cameras_)
        if (c->gameObject().tag() == "MainCamera")
            return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

CameraView Camera::View() const {
    CameraView view;
    const Transform& t = transform();
    // Widened to double so the frustum can subtract it from world positions in double.
    view.position = glm::dvec3(t.position());
    view.rotation = t.rotation();
    view.fieldOfView = fieldOfView;
    view.nearClip = nearClipPlane;
    view.farClip = farClipPlane;
    view.viewport = rect;
    view.clear = clearFlags;
    view.backgroundColor = backgroundColor;
    view.cullingMask = cullingMask;
    return view;
}

void Camera::OnEnable() {
    cameras_.push_back(this);
}

void Camera::OnDisable() {
    // The list holds plain pointers, so a camera must leave it before being destroyed. Erasing
    // keeps the order main() depends on.
    auto it = std::find(cameras_.begin(), cameras_.end(), this);
    if (it != cameras_.end())
        cameras_.erase(it);
}

}  // namespace engine
