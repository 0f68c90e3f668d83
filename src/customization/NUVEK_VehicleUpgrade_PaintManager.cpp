/*
 * Spreads one colour over all enabled painters and the fitted spoilers, and keeps the built
 * colours for Restore(). Paint() and PaintWithoutSave() share PaintAll(), whose result tells
 * Paint() whether there is anything to record. Initialize() must run before Restore() can repaint
 * anything, since it fills defaultColors.
 */
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_Parts.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "vehicle/framework/NUVEK_CarController.h"

void NUVEK_VehicleUpgrade_PaintManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("paints", paints);
  r.Field("color", color);
}

void NUVEK_VehicleUpgrade_PaintManager::Initialize() {
  if (paints.empty()) return;
  if (NUVEK_CustomizationLoadout* record = Loadout()) {
    color = record->paint;
    // Goes through Paint(), so applying the record's colour also calls RecordChange().
    if (color != kUnsetPaint) Paint(color);
  }
  // The shared material is never recoloured: its colour is the one the vehicle was built with.
  defaultColors.clear();
  for (const auto& painter : paints)
    if (painter && painter->paintMaterial) defaultColors.push_back(painter->paintMaterial->GetColor(painter->id));
}

bool NUVEK_VehicleUpgrade_PaintManager::PaintAll(engine::Color newColor) {
  if (paints.empty()) return false;
  color = newColor;
  // UpdatePaint() disables a painter that has no material, so such a painter logs its error once
  // and is skipped from then on.
  for (const auto& painter : paints)
    if (painter && painter->enabled()) painter->UpdatePaint(newColor);
  NUVEK_CarController* v = CarController();
  NUVEK_Customizer* c = v ? v->Customizer() : nullptr;
  NUVEK_VehicleUpgrade_SpoilerManager* spoilers = c ? c->SpoilerManager() : nullptr;
  // The spoilers are reached through the customizer, if there is one, and are left alone for the
  // unset paint.
  if (spoilers && newColor != kUnsetPaint) spoilers->Paint(newColor);
  return true;
}

void NUVEK_VehicleUpgrade_PaintManager::Paint(engine::Color newColor) {
  if (PaintAll(newColor)) RecordChange();
}

void NUVEK_VehicleUpgrade_PaintManager::PaintWithoutSave(engine::Color newColor) { PaintAll(newColor); }

void NUVEK_VehicleUpgrade_PaintManager::Restore() {
  if (NUVEK_CustomizationLoadout* record = Loadout()) color = record->paint;
  // Stops at the shorter list, so nothing is repainted while defaultColors is still empty.
  for (size_t i = 0; i < defaultColors.size() && i < paints.size(); ++i)
    if (paints[i]) paints[i]->UpdatePaint(defaultColors[i]);
}

void NUVEK_VehicleUpgrade_PaintManager::GetAllPainters() {
  // Clears first, so repeated calls do not add the same painter twice. defaultColors is not
  // refreshed until the next Initialize().
  paints.clear();
  for (NUVEK_VehicleUpgrade_Paint* p : gameObject()->GetComponentsInChildren<NUVEK_VehicleUpgrade_Paint>(true))
    paints.emplace_back(p);
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_PaintManager);
