/*
 * Turns a vehicle's customization record into JSON text and back, and copies the state of single
 * managers into it. The field list in Reflect serves both directions, and through ToJson it also
 * gives FromJson the shape that a stored text is measured against. Reading runs in stages: parse,
 * drop the fields that do not fit the shape, then let the reader fill a new record from what is
 * left. One bad field therefore costs only its own value and not the whole record.
 */
#include "customization/NUVEK_CustomizationLoadout.h"

#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "customization/NUVEK_VehicleUpgrade_DecalManager.h"
#include "customization/NUVEK_VehicleUpgrade_NeonManager.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "customization/NUVEK_VehicleUpgrade_SirenManager.h"
#include "customization/NUVEK_VehicleUpgrade_SpoilerManager.h"
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"
#include "engine/core/JsonReflect.h"

#include <cmath>

void NUVEK_CustomizationLoadout::Reflect(engine::Reflector& r) {
  r.Field("paint", paint);
  r.Field("spoiler", spoiler);
  r.Field("siren", siren);
  r.Field("wheel", wheel);
  r.Field("engineLevel", engineLevel);
  r.Field("handlingLevel", handlingLevel);
  r.Field("brakeLevel", brakeLevel);
  r.Field("speedLevel", speedLevel);
  r.Field("decalIndexFront", decalIndexFront);
  r.Field("decalIndexBack", decalIndexBack);
  r.Field("decalIndexLeft", decalIndexLeft);
  r.Field("decalIndexRight", decalIndexRight);
  r.Field("neonIndex", neonIndex);
  // The next line dereferences the pointer, so an absent settings object is replaced by a default
  // one first, for writing as well as for reading.
  if (!customizationData) customizationData = std::make_shared<NUVEK_CustomizationData>();
  r.Field("customizationData", *customizationData);
}

// A null component fails every cast and changes nothing. Each branch copies only the fields its
// manager owns, so the rest of the record stays as it was.
void NUVEK_CustomizationLoadout::UpdateLoadout(engine::Component* c) {
  // First matching manager type decides.
  if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_WheelManager*>(c)) {
    wheel = m->wheelIndex;
  } else if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_UpgradeManager*>(c)) {
    engineLevel = m->EngineLevel();
    brakeLevel = m->BrakeLevel();
    handlingLevel = m->HandlingLevel();
    speedLevel = m->SpeedLevel();
  } else if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_PaintManager*>(c)) {
    paint = m->color;
  } else if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_SpoilerManager*>(c)) {
    spoiler = m->spoilerIndex;
  } else if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_SirenManager*>(c)) {
    siren = m->sirenIndex;
  } else if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_CustomizationManager*>(c)) {
    customizationData = m->customizationData;  // the same object, not a copy
  } else if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_DecalManager*>(c)) {
    decalIndexFront = m->index_decalFront;
    decalIndexBack = m->index_decalBack;
    decalIndexLeft = m->index_decalLeft;
    decalIndexRight = m->index_decalRight;
  } else if (auto* m = dynamic_cast<NUVEK_VehicleUpgrade_NeonManager*>(c)) {
    neonIndex = m->index;
  }
}

std::string NUVEK_CustomizationLoadout::ToJson() { return engine::ToJson(*this); }

namespace {
using engine::Json;

// True when `value` can stand where the shape of a new record has `shape` (the reader's rules:
// whole numbers for ints, any number for floats, true/false or a whole number for flags).
bool SameKind(const Json& shape, const Json& value) {
  if (shape.is_boolean()) return value.is_boolean() || value.is_number_integer();
  if (shape.is_number_integer()) {
    if (value.is_number_integer()) return true;
    // A float is accepted for an int field when it has no fraction and lies inside the int range:
    // 3.0 passes, 3.5 fails at the floor test, and infinity fails at the bound.
    if (!value.is_number_float()) return false;
    const double d = value.get<double>();
    return std::floor(d) == d && std::fabs(d) < 2147483647.0;
  }
  // Integer shapes have returned above, so this covers float fields, where a stored 1 is as good
  // as 1.0.
  if (shape.is_number()) return value.is_number();
  if (shape.is_object()) return value.is_object();
  return shape.type() == value.type();
}

// Drops every field of `doc` that does not fit the shape of a new record, so the reader fills the
// rest and the dropped ones keep their defaults; notes what was missing and what was dropped.
void Sanitize(const Json& shape, Json& doc, const std::string& path, std::string& missing, std::string& wrong) {
  // The loop walks the shape and not the document, so erasing from the document leaves the
  // iterator valid, and keys unknown to the record are passed over. Nested names are joined with a
  // dot, as in customizationData.ABS. An absent object is noted once under its own name, without
  // its fields.
  for (auto it = shape.begin(); it != shape.end(); ++it) {
    const std::string where = path.empty() ? it.key() : path + "." + it.key();
    auto found = doc.find(it.key());
    if (found == doc.end()) {
      missing += (missing.empty() ? "" : ", ") + where;
    } else if (!SameKind(it.value(), *found)) {
      wrong += (wrong.empty() ? "" : ", ") + where;
      doc.erase(found);
    } else if (it.value().is_object()) {
      Sanitize(it.value(), *found, where, missing, wrong);
    }
  }
}
}  // namespace

NUVEK_CustomizationLoadout::ReadResult NUVEK_CustomizationLoadout::FromJson(const std::string& text) {
  ReadResult result;
  // The last argument turns exceptions off: bad text comes back as a discarded value, which the
  // next test catches.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    result.kind = ReadResult::Kind::NotJson;
    result.problems = "the text is not JSON";
    return result;
  }
  // Valid JSON such as 3 or [] ends here. As with text that is not JSON, loadout stays null, so
  // callers must look at kind first.
  if (!doc.is_object()) {
    result.kind = ReadResult::Kind::NotObject;
    result.problems = "the text is not a JSON object";
    return result;
  }
  NUVEK_CustomizationLoadout fresh;
  const Json shape = Json::parse(fresh.ToJson());
  std::string missing, wrong;
  Sanitize(shape, doc, "", missing, wrong);
  // The wrong-type part must stay in front, with this wording: NUVEK_Customizer::Load tests for
  // that prefix to tell damage from missing fields. With both present the text reads like "wrong
  // type: wheel; missing: neonIndex".
  if (!wrong.empty()) result.problems = "wrong type: " + wrong;
  if (!missing.empty()) result.problems += (result.problems.empty() ? "" : "; ") + std::string("missing: ") + missing;

  result.loadout = std::make_shared<NUVEK_CustomizationLoadout>();
  engine::JsonContext ctx;
  ctx.warnUnknownFields = false;
  engine::JsonReader reader(doc, ctx, "");
  result.loadout->Reflect(reader);
  return result;
}
