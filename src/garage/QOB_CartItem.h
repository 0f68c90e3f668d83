#pragma once
// One line of the garage's shopping cart: the slot it takes (one item per type), the key that
// records a bought cosmetic item, and its price in stored money.
#include <string>

#include "engine/core/ReflectTypes.h"

struct QOB_CartItem {
  enum class CartItemType { Paint = 0, Wheel = 1, Spoiler = 2, Decal = 3, Neon = 4, UpgradeEngine = 5,
                            UpgradeHandling = 6, UpgradeSpeed = 7 };
  CartItemType itemType = CartItemType::Paint;
  std::string saveKey;  ///< stored as 1 once bought
  int price = 0;        ///< stored money; upgrade widgets overwrite it with the level's price

  void Reflect(engine::Reflector& r) {
    r.Field("itemType", itemType);
    r.Field("saveKey", saveKey);
    r.Field("price", price);
  }
};

NUVEK_ENUM(QOB_CartItem::CartItemType, "Paint", "Wheel", "Spoiler", "Decal", "Neon", "UpgradeEngine", "UpgradeHandling",
           "UpgradeSpeed");
