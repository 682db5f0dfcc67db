#include "game/core/Wallet.h"

#include <limits>

#include "game/core/GlobalEvent.h"
#include "game/core/Saturate.h"
#include "game/core/Save.h"

namespace game {

void Wallet::Add(int value) {
    Save::save.coint = SaturatingAdd(Save::save.coint, value);
    GlobalEvent::newCoint.RaiseIfBound();
}

bool Wallet::CheckCoint(int price) {
    return Save::save.coint >= price;
}

void Wallet::Buy(int price) {
    // A price below zero is damaged data, never a way to earn coins.
    if (price < 0 || !CheckCoint(price))
        return;
    int& coint = Save::save.coint;
    if (__builtin_sub_overflow(coint, price, &coint))
        coint = std::numeric_limits<int>::max();
    GlobalEvent::newCoint.RaiseIfBound();
}

}  // namespace game
