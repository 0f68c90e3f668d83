/*
 * Registers six cosmetic managers (paint, wheels, spoilers, sirens, decals and neon) with the
 * engine's type registry. It also defines the paint manager's field listing, which lets the shared
 * base class add its fields first and then adds the current colour under the key "color".
 */
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"
#include "engine/core/TypeRegistry.h"

void NUVEK_VehicleUpgrade_PaintManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("color", color);
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_PaintManager);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_WheelManager);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_SpoilerManager);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_SirenManager);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_DecalManager);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_NeonManager);
