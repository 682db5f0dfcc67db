#pragma once
/// The player's wheels blur as the car speeds up: each wheel the vehicle turns keeps its sharp look in a
/// child, beside a blurred double (a smooth disc of tyre and rim smear); the car feeds its speed to them.

namespace game {

struct CarModel;

/// Adds the blurred doubles and their controllers to a built player car.
void AddWheelBlur(const CarModel& built);

}  // namespace game
