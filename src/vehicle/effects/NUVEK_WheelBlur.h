#pragma once
// Motion blur of the wheels at speed. Above `blurSpeed` each wheel's visible model gets a few
// translucent copies of its own mesh, turned back about the axle by the angle the wheel rolls in
// `exposure` seconds, so the spokes smear into a blur that thickens up to `fullBlurSpeed`. The
// copies are made the first time the vehicle goes fast enough and follow a wheel swapped by the
// customization (they sit under whichever model the wheel shows).
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class MeshRenderer;
class Mesh;
}  // namespace engine
class NUVEK_WheelCollider;

class NUVEK_WheelBlur : public NUVEK_Component {
 public:
  // --- authored -------------------------------------------------------------------------------
  float blurSpeed = 30.0f;      ///< km/h, the blur starts to show
  float fullBlurSpeed = 100.0f; ///< km/h, the blur is at its thickest
  int ghostCount = 3;           ///< translucent copies per wheel
  float exposure = 1.0f / 40.0f;  ///< s of rolling the copies span
  float maxSpread = 40.0f;      ///< degrees, the widest the copies fan out
  float maxAlpha = 0.55f;       ///< 0..1, opacity of the first copy at full blur

  // --- run-time state -------------------------------------------------------------------------
  float blur = 0.0f;  ///< 0..1, latest amount of blur

  /// Vehicle reset: sharp wheels.
  void Reload();
  /// One frame's blur for the vehicle's speed (what the late frame does).
  void UpdateBlur();
  /// The copies of one wheel shown now (tests); empty while the wheel is sharp.
  int VisibleGhosts() const;

  void Reflect(engine::Reflector& r) override;
  void OnLateFrame() override;
  void OnDisable() override;

 private:
  struct WheelGhosts {
    engine::Ref<NUVEK_WheelCollider> wheel;
    engine::Ref<engine::MeshRenderer> source;  ///< the model renderer copied
    std::shared_ptr<engine::Mesh> mesh;        ///< the mesh copied (a swapped mesh rebuilds)
    std::vector<engine::Ref<engine::GameObject>> ghosts;
  };
  void Follow(WheelGhosts& w, float amount);
  void Rebuild(WheelGhosts& w, engine::MeshRenderer* source);
  void Hide();

  std::vector<WheelGhosts> wheels_;
};
