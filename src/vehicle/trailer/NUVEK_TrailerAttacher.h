#pragma once
// The small box trigger that couples: a towing vehicle carries one at its rear (under its add-on
// holder), each trailer one at its front. When a trailer's attacher enters a vehicle's, the
// vehicle's attacher couples that trailer to its vehicle. Two trailers' attachers couple nothing:
// neither sits under a car controller.
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class BoxCollider;
}
class NUVEK_TruckTrailer;

class NUVEK_TrailerAttacher : public NUVEK_Component {
 public:
  engine::Ref<NUVEK_TruckTrailer> _trailer;         ///< the trailer this attacher belongs to, if any
  engine::Ref<NUVEK_TruckTrailer> attachedTrailer;  ///< the last trailer this attacher coupled
  engine::Ref<engine::BoxCollider> trigger;         ///< its box trigger

  /// The trailer on this object or above it (inactive ones included), looked up on first use;
  /// none for a vehicle's attacher.
  NUVEK_TruckTrailer* Trailer();

  /// Vehicle reset: the coupled trailer stays coupled, so nothing to clear.
  void Reload() {}

  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool trailerLookedUp_ = false;
};
