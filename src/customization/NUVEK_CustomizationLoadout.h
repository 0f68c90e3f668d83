#pragma once
// The customization record of one vehicle: paint, wheels, parts, upgrade levels and the
// suspension and colour settings. Stored as the engine's compact JSON text of its fields, in
// this order, under the customizer's saveFileName.
#include <memory>
#include <string>

#include "customization/NUVEK_CustomizationData.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"

namespace engine {
class Component;
}

/// Something that copies a manager's state into a record.
class INUVEK_LoadoutComponent {
 public:
  virtual ~INUVEK_LoadoutComponent() = default;
  virtual void UpdateLoadout(engine::Component* component) = 0;
};

/// The paint that means "none chosen": the loadout's default.
inline constexpr engine::Color kUnsetPaint{1.0f, 1.0f, 1.0f, 0.0f};

class NUVEK_CustomizationLoadout : public INUVEK_LoadoutComponent {
 public:
  engine::Color paint = kUnsetPaint;  ///< body paint; kUnsetPaint: none chosen
  int spoiler = -1;         ///< fitted spoiler in the spoiler manager's list, -1 none
  int siren = -1;           ///< fitted siren, -1 none
  int wheel = -1;           ///< entry of NUVEK_ChangableWheels, -1 the vehicle's own wheels
  int engineLevel = 0;      ///< 0..5
  int handlingLevel = 0;    ///< 0..5
  int brakeLevel = 0;       ///< 0..5
  int speedLevel = 0;       ///< 0..5
  int decalIndexFront = -1;  ///< decal material at the front, -1 none
  int decalIndexBack = -1;
  int decalIndexLeft = -1;
  int decalIndexRight = -1;
  int neonIndex = -1;        ///< neon material, -1 none
  /// Shared with the customization manager once it has initialized, so its setters change the
  /// record directly. Never absent in a record made or read here.
  std::shared_ptr<NUVEK_CustomizationData> customizationData = std::make_shared<NUVEK_CustomizationData>();

  /// Copies the state of one manager into the record; other components change nothing.
  void UpdateLoadout(engine::Component* component) override;

  void Reflect(engine::Reflector& r);

  /// The stored text.
  std::string ToJson();
  /// What reading a stored text gave.
  struct ReadResult {
    enum class Kind { Read, NotJson, NotObject } kind = Kind::Read;
    /// The record (Read only). Fields missing from the text or of the wrong type keep the
    /// defaults of a new record.
    std::shared_ptr<NUVEK_CustomizationLoadout> loadout;
    /// Says which fields were missing or of the wrong type, or why nothing could be read; empty
    /// when the text was a complete record.
    std::string problems;
  };
  static ReadResult FromJson(const std::string& text);
};
