#pragma once
/// The only way coins change: adds, checks and spends `Save::save.coint`, announcing each change with
/// `newCoint`.

namespace game {

class Wallet {
public:
    /// Adds `value` (0 included) and raises `newCoint`. The balance saturates at the ends of int.
    static void Add(int value);
    /// Spends `price` when the balance covers it and raises `newCoint`; otherwise (or for a price below zero)
    /// does nothing at all.
    static void Buy(int price);
    /// True when the balance is at least `price`.
    static bool CheckCoint(int price);
};

}  // namespace game
