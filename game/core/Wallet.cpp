#include "game/core/Wallet.h"

#include <limits>

#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

void Wallet::Add(int value) {
    int& coint = Save::save.coint;
    // Saturate instead of overflowing: a wrapped balance would turn a rich player into a debtor.
    if (__builtin_add_overflow(coint, value, &coint))
        coint = value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    GlobalEvent::newCoint.RaiseIfBound();
}

bool Wallet::CheckCoint(int price) {
    return Save::save.coint >= price;
}

void Wallet::Buy(int price) {
    if (!CheckCoint(price))
        return;
    int& coint = Save::save.coint;
    if (__builtin_sub_overflow(coint, price, &coint))
        coint = std::numeric_limits<int>::max();
    GlobalEvent::newCoint.RaiseIfBound();
}

}  // namespace game
