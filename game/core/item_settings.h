// The configured record of one store item, as every store, offer and unlock feature reads it.
//
// All values come from configured data and never change at run time; the live state of an item (locked or not,
// videos watched) is stored under keys formed from its id (Modules::Saves::StoreItemPrefs). The id is the
// prefix of those keys, so it must be unique and must not form any other preference key with a suffix.
// Records live as long as the catalogue that loaded them; hold them by reference only while it lives. The
// interface sits in core because StoreItemPrefs reads it; the records themselves are the store's (game/store).
#pragma once

#include <string>

namespace Modules::Store {

class IItemSettings {
public:
    virtual ~IItemSettings() = default;

    // Unique item id; the prefix of every stored key of the item.
    virtual const std::string& Id() const = 0;
    // Asset path of the item's picture in cells and offers.
    virtual const std::string& Sprite() const = 0;
    // Coin price in the store.
    virtual int Price() const = 0;
    // Locked at first start; the stored "Locked" value is the live state.
    virtual bool IsLocked() const = 0;
    // Above 0: the item is unlocked by this many rewarded videos, not by coins.
    virtual int VideoAdsCount() const = 0;
    // Takes part in the store's random unlock, the badges, the trial offer and the result-screen offers.
    virtual bool CanBeSell() const = 0;
};

} // namespace Modules::Store
