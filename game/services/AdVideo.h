#pragma once
/// The local rewarded video on screen: a full-screen promotion of the garage or of the maps, drawn over
/// everything, with a progress bar and a close control that appears once the reward is earned. It also
/// drives the ad service once per frame. Sits on the object that lives for the whole launch.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class AdVideo : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::GameObject* view() const { return canvas_; }

private:
    void Open();

    engine::GameObject* canvas_ = nullptr;
    engine::GameObject* close_ = nullptr;
    engine::Image* progress_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* line_ = nullptr;
    engine::Text* tag_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Image* icons_[3] = {};
    bool open_ = false;
    int shownSeconds_ = -1;
    int shows_ = 0;  // alternates the garage and the maps
};

}  // namespace game
