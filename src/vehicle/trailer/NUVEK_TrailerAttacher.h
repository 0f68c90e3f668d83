#pragma once
// Couples a trailer to the vehicle. Not built yet: the vehicle files it among its add-ons, and it
// does nothing; attachedTrailer stays empty.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_TruckTrailer;

class NUVEK_TrailerAttacher : public NUVEK_Component {
 public:
  engine::Ref<NUVEK_TruckTrailer> attachedTrailer;  ///< the trailer this attacher coupled (none until coupling is built)

  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
