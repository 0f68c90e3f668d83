// The cart in the shipped garage, played with taps on its buttons: one line per kind of item, a
// bought paint that costs nothing again, a cart too dear for the stored money, and the unpaid
// previews that clearing, or starting a drive, takes back off the vehicle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_VehicleUpgrade_Parts.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/PaintColors.h"
#include "engine/render/Material.h"
#include "garage/QOB_UI_Purchase.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/QOB.h"
#include "garage/ShippedGarageFixture.h"

using engine::PlayerPrefs;

namespace {

const char* kPaints = "Customization/Menu/Paints/";

class CartTest : public ShippedGarageTest {
 public:
  void SetUp() override {
    ShippedGarageTest::SetUp();
    if (HasFatalFailure()) return;
    Tap("Main Menu/Customize");
  }
  bool Painted(paints::PaintColor c) const {
    const engine::Color want = paints::PaintValue(c), got = paint()->color;
    return std::fabs(want.r - got.r) + std::fabs(want.g - got.g) + std::fabs(want.b - got.b) < 1e-4f;
  }
};

TEST_F(ShippedGarageTest, AFirstOpeningWritesARecordForEveryVehicle) {
  ASSERT_EQ(garage->allPlayerVehicles.size(), 5u);
  for (auto& car : garage->allPlayerVehicles) {
    ASSERT_TRUE(car && car->Customizer()) << "every shipped vehicle has a customizer";
    EXPECT_TRUE(PlayerPrefs::HasKey(car->Customizer()->saveFileName)) << car->name();
  }
  EXPECT_EQ(garage->currentVehicle.get(), garage->allPlayerVehicles[0].get());
}

TEST_F(CartTest, OneLinePerKindPricedByTheLastClick) {
  Tap(std::string(kPaints) + "Red");
  Tap(std::string(kPaints) + "Green");
  ASSERT_EQ(garage->itemsInCart.size(), 1u);
  EXPECT_EQ(garage->itemsInCart[0]->saveKey, "Paint_Green");
  EXPECT_TRUE(Painted(paints::PaintColor::Green));
  // The engine upgrade twice: one line, priced by the level shown at the second click (2: 750).
  Tap("Customization/Menu/Upgrade Tab");
  Tap("Customization/Menu/Upgrades/Engine");
  Tap("Customization/Menu/Upgrades/Engine");
  ASSERT_EQ(garage->itemsInCart.size(), 2u);
  EXPECT_EQ(garage->CartTotal(), 300 + 750);
  EXPECT_EQ(kit->Label("Customization/Cart/Purchase"), "Purchase For\n$ 1050");
  // The cart list shows one line per item, the template line stays hidden.
  Step();
  int lines = 0;
  for (auto* line : kit->Widget("Customization/Cart/Lines")->GetComponentsInChildren<QOB_UI_CartItem>())
    lines += line->gameObject()->activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(lines, 2);
  EXPECT_FALSE(kit->Shown("Customization/Cart/Lines/Line"));
}

TEST_F(CartTest, RemovingAndFreeLinesAndTheTopUpgradeLevel) {
  // The spoiler menu's "None" takes the spoiler line out again.
  Tap("Customization/Menu/Spoiler Tab");
  Tap("Customization/Menu/Spoilers/Wing");
  ASSERT_EQ(garage->itemsInCart.size(), 1u);
  Tap("Customization/Menu/Spoilers/None");
  EXPECT_TRUE(garage->itemsInCart.empty());
  // A line priced 0 is in the cart, but there is nothing to pay: no purchase button.
  Tap("Customization/Menu/Paint Tab");
  kit->Widget(std::string(kPaints) + "White")->GetComponent<QOB_UI_PurchaseItem>()->item.price = 0;
  Tap(std::string(kPaints) + "White");
  EXPECT_EQ(garage->itemsInCart.size(), 1u);
  EXPECT_FALSE(kit->Shown("Customization/Cart/Purchase"));
  // Engine level 5 of 5: the upgrade's price tag goes.
  Tap("Customization/Menu/Upgrade Tab");
  for (int i = 0; i < 5; ++i) Tap("Customization/Menu/Upgrades/Engine");
  EXPECT_EQ(kit->Label("Customization/Menu/Upgrades/Engine/Level"), "5");
  EXPECT_FALSE(kit->Shown("Customization/Menu/Upgrades/Engine/Price"));
  EXPECT_TRUE(kit->Shown("Customization/Menu/Upgrades/Speed/Price"));
}

TEST_F(CartTest, ABoughtPaintIsFreeOnEveryVehicle) {
  Tap(std::string(kPaints) + "Red");
  Tap("Customization/Cart/Purchase");
  EXPECT_EQ(QOB::GetMoney(), 10000 - 300);
  EXPECT_EQ(PlayerPrefs::GetInt("Paint_Red", 0), 1);
  EXPECT_FALSE(kit->Shown("Customization/Cart/Purchase")) << "an empty cart shows no purchase button";
  EXPECT_FALSE(kit->Shown(std::string(kPaints) + "Red/Price"));
  EXPECT_TRUE(kit->Shown(std::string(kPaints) + "Blue/Price"));
  // A paid-for paint clicked again takes the paint line out of the cart.
  Tap(std::string(kPaints) + "Blue");
  Tap(std::string(kPaints) + "Red");
  EXPECT_TRUE(garage->itemsInCart.empty());
  // On the next vehicle too.
  garage->NextVehicle();
  Step();
  EXPECT_FALSE(kit->Shown(std::string(kPaints) + "Red/Price"));
}

TEST_F(CartTest, ACartDearerThanTheMoneyIsRefusedWholly) {
  QOB::ChangeMoney(500 - QOB::GetMoney());
  Tap(std::string(kPaints) + "Red");
  Tap("Customization/Menu/Spoiler Tab");
  Tap("Customization/Menu/Spoilers/Lip");
  ASSERT_EQ(garage->CartTotal(), 800);
  const std::string record = PlayerPrefs::GetString(shown()->Customizer()->saveFileName);
  Tap("Customization/Cart/Purchase");
  EXPECT_TRUE(Logged("Not enough money to purchase the cart!"));
  EXPECT_EQ(QOB::GetMoney(), 500);
  EXPECT_FALSE(PlayerPrefs::HasKey("Paint_Red"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Spoiler_Lip"));
  EXPECT_EQ(PlayerPrefs::GetString(shown()->Customizer()->saveFileName), record);
  EXPECT_EQ(garage->itemsInCart.size(), 2u) << "the cart keeps its lines";
}

TEST_F(CartTest, ClearingTakesTheUnpaidPreviewsBack) {
  // A bought paint, then an unpaid one and an unpaid spoiler: clearing shows the bought paint
  // and no spoiler again.
  Tap(std::string(kPaints) + "Red");
  Tap("Customization/Cart/Purchase");
  Tap(std::string(kPaints) + "Cyan");
  Tap("Customization/Menu/Spoiler Tab");
  Tap("Customization/Menu/Spoilers/GT");
  ASSERT_TRUE(Painted(paints::PaintColor::Cyan));
  // The back button keeps the player here while the cart holds something.
  Tap("Customization/Back");
  EXPECT_TRUE(Logged("You've left items in your cart, please clear or purchase the items!"));
  EXPECT_TRUE(kit->Shown("Customization/Menu"));
  Tap("Customization/Cart/Clear");
  EXPECT_TRUE(garage->itemsInCart.empty());
  EXPECT_TRUE(Painted(paints::PaintColor::Red));
  EXPECT_EQ(shown()->Customizer()->SpoilerManager()->spoilerIndex, -1);
  Tap("Customization/Back");
  EXPECT_TRUE(kit->Shown("Main Menu/Vehicles"));
  EXPECT_EQ(kit->Label("Top Bar/Title"), "Maýn Menu");
}

TEST_F(CartTest, AVehicleWithoutAStoredPaintGetsItsOwnBack) {
  // The body's colour as each painter's first renderer copy shows it.
  auto body = [this] {
    std::vector<engine::Color> out;
    for (auto& p : paint()->paints)
      if (p && !p->instanceMaterials.empty()) out.push_back(p->instanceMaterials[0]->color());
    return out;
  };
  Tap(std::string(kPaints) + "Magenta");
  ASSERT_TRUE(Painted(paints::PaintColor::Magenta));
  Tap("Customization/Cart/Clear");
  const std::vector<engine::Color> after = body();
  ASSERT_EQ(after.size(), paint()->defaultColors.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_FLOAT_EQ(after[i].r, paint()->defaultColors[i].r) << i;
    EXPECT_FLOAT_EQ(after[i].g, paint()->defaultColors[i].g) << i;
    EXPECT_FLOAT_EQ(after[i].b, paint()->defaultColors[i].b) << i;
  }
}

TEST_F(CartTest, StartingADriveSavesOnlyWhatWasPaidFor) {
  // Starting with lines still in the cart (a start reached some other way than the menu, which
  // asks for an empty cart first) must not hand the unpaid items over for free.
  Tap(std::string(kPaints) + "Red");
  Tap("Customization/Cart/Purchase");
  Tap(std::string(kPaints) + "Blue");
  Tap("Customization/Menu/Upgrade Tab");
  Tap("Customization/Menu/Upgrades/Engine");
  ASSERT_EQ(garage->itemsInCart.size(), 2u);
  garage->StartScene();
  const auto saved = NUVEK_CustomizationLoadout::FromJson(PlayerPrefs::GetString(shown()->Customizer()->saveFileName));
  ASSERT_TRUE(saved.loadout);
  const engine::Color red = paints::PaintValue(paints::PaintColor::Red);
  EXPECT_FLOAT_EQ(saved.loadout->paint.r, red.r);
  EXPECT_FLOAT_EQ(saved.loadout->paint.b, red.b);
  EXPECT_EQ(saved.loadout->engineLevel, 0);
  EXPECT_EQ(QOB::GetMoney(), 10000 - 300);
  EXPECT_TRUE(garage->itemsInCart.empty());
}

}  // namespace
