#pragma once
/// Named animation states of keyframed tweens: position, scale, z rotation, alpha and colour over seconds, in
/// scaled or unscaled time. Play("EndLoad") starts a state from its beginning; a state that does not loop
/// holds its last frame. Alpha goes to a CanvasGroup on the target when it has one, else to its graphic's
/// colour.

#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    enum class Property { Position, Scale, RotationZ, Alpha, Colour };
    enum class Ease { Linear, EaseOut, EaseIn, EaseInOut };

    struct Key {
        float time = 0.0f;      ///< seconds from the start of the state
        glm::vec4 value{0.0f};  ///< x, y for position and scale; x for rotation and alpha; rgba for colour
    };
    struct Track {
        Property property = Property::Alpha;
        std::string target;  ///< a relative path below the animator's object; empty for the object itself
        Ease ease = Ease::Linear;
        std::vector<Key> keys;
    };
    struct State {
        std::string name;
        std::vector<Track> tracks;
        bool loop = false;
        bool unscaledTime = false;
        /// Length in seconds; 0 takes the last key's time.
        float length = 0.0f;
    };

    /// Adds or replaces a state.
    void AddState(State state);
    bool HasState(std::string_view name) const;
    /// Restarts the state from its first frame (applied at once); false for an unknown name.
    bool Play(std::string_view name);
    void Stop() { current_ = -1; }
    bool isPlaying() const;
    const std::string& currentState() const;
    /// Seconds into the current state.
    float time() const { return time_; }

    void Update() override;

    /// A ready-made "pop and fade": scale from `fromScale` to 1 with alpha 1 to 0 over `seconds`.
    static State PopAndFade(std::string name, float seconds, float fromScale = 1.6f);
    /// A ready-made fade of alpha from `from` to `to` over `seconds`.
    static State Fade(std::string name, float seconds, float from, float to);

private:
    void Apply();
    float Length(const State& s) const;

    std::vector<State> states_;
    int current_ = -1;
    float time_ = 0.0f;
};

}  // namespace engine
