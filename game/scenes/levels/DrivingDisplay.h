#pragma once
/// The level's UI: the driving display (coins, near-miss bonus, pause and camera buttons, control-mode
/// buttons, dial speedometer, on-screen controls), the countdown, the pause panel with its confirmations and
/// the end panel with the double-coins video's wait panel.

namespace engine {
class GameObject;
}

namespace game {

class ADS_Reward;
class AddCointHandler;
class GameStateHandler;
class RecordHandler;
class ShowSpeed;
class UICarControl;

struct DrivingDisplayParts {
    GameStateHandler* gameState = nullptr;
    AddCointHandler* coins = nullptr;
    RecordHandler* records = nullptr;
    ShowSpeed* speed = nullptr;
    UICarControl* controls = nullptr;
    ADS_Reward* ads = nullptr;  ///< the double-coins video: its wait panel and the button's label
};

/// Builds the canvas and wires the components' editor references and the buttons to their operations.
engine::GameObject& BuildDrivingDisplay(const DrivingDisplayParts& parts);

}  // namespace game
