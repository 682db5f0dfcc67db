#pragma once
/// Shows the loader's state on the loading screen: the picture it chose and the bar's fill; and on the
/// closing overlay, plays the overlay's "EndLoad" state each time the loader shows it.

#include "engine/core/Component.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class LoadSceneHandler;
class MapArt;
class SliderImage;

class LoadingView : public engine::Component {
public:
    LoadSceneHandler* handler = nullptr;
    MapArt* background = nullptr;      ///< the full-screen picture
    engine::Image* barFill = nullptr;  ///< the bar's fill image
    SliderImage* bar = nullptr;

    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    void Refresh();
};

class PlayOnEnable : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    const char* state = "EndLoad";
    void OnEnable() override;
};

}  // namespace game
