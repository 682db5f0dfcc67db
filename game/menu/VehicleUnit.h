#pragma once
/// Hands the speed unit to the vehicle package, whose speedometer and run results read it.

namespace game {

class VehicleUnit {
public:
    /// Miles per hour when true, kilometres per hour when false.
    static void SetMph(bool mph);
    /// The unit the vehicle package holds now.
    static bool IsMph();
};

}  // namespace game
