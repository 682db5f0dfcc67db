#pragma once
/// The kinds of traffic vehicle the roads carry.

namespace game {

enum class TrafficKind { FamilyCar, Van, Pickup, BoxTruck, Bus };

inline constexpr int kTrafficKindCount = 5;

}  // namespace game
