#pragma once
// Placeholder vehicle component: registered and reset like the others; its behaviour comes later.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_TruckTrailer;

class NUVEK_TrailerAttacher : public NUVEK_Component {
 public:
  engine::Ref<NUVEK_TruckTrailer> attachedTrailer;  ///< the last trailer this attacher coupled

  /// Clears the run-time state.
  void Reload() {}
};
