#pragma once
// The lights manager: the vehicle's lamps, the switches of its light groups and the indicators'
// blink timer. Each frame it drops lamps that are gone, follows the car controller's brake and
// reverse state and runs the blink; the lamps read its state in their own frame step.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Light;

class NUVEK_Lights : public NUVEK_Component {
 public:
  std::vector<engine::Ref<NUVEK_Light>> lights;  ///< the lamps of the vehicle
  bool lowBeamHeadlights = false;   ///< low beams switched on
  bool highBeamHeadlights = false;  ///< high beams switched on
  bool brakeLights = false;         ///< brake lamps lit; recomputed every frame
  bool reverseLights = false;       ///< reverse lamps lit; recomputed every frame
  bool indicatorsLeft = false;      ///< left indicator blinking
  bool indicatorsRight = false;     ///< right indicator blinking
  bool indicatorsAll = false;       ///< hazard lights: both indicators blinking
  float indicatorTimer = 0.0f;      ///< s, blink phase 0..1 (lit below 0.5)
  bool tailLightFound = false;      ///< a tail lamp has registered
  bool highBeamLightFound = false;  ///< a high-beam lamp has registered
  bool highBeamWithLowBeamOnly = false;  ///< high beams light only while the low beams are on

  /// Registered lamps by group, in list order (each call builds a new list).
  std::vector<NUVEK_Light*> Headlights() const;     ///< low and high beams
  std::vector<NUVEK_Light*> Brakelights() const;    ///< brake and tail lamps
  std::vector<NUVEK_Light*> Reverselights() const;  ///< reverse lamps
  std::vector<NUVEK_Light*> Indicatorlights() const;  ///< left and right indicators

  /// Replaces the list with every lamp under the vehicle, inactive ones included.
  void GetAllLights();
  /// Adds a lamp unless it is listed already, and notes high-beam and tail lamps.
  void RegisterLight(NUVEK_Light* light);
  /// Restarts the blink.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;

  /// The frame step over dt seconds: drop lost lamps, brake and reverse state, blink timer.
  void Step(float dt);
};
