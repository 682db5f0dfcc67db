#pragma once
/// A component that a scene's start-up list initialises, in list order, when the scene starts.

namespace game {

class Initialization {
public:
    virtual ~Initialization() = default;
    virtual void Init() = 0;
};

}  // namespace game
