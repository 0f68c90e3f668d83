#pragma once
// A towed trailer. Not built yet: the component registers, and the driver's detach command calls
// DetachTrailer() on the trailer a vehicle tows, which does nothing.
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_TruckTrailer : public NUVEK_GenericComponent {
 public:
  /// Will uncouple the trailer from its towing vehicle; does nothing yet.
  void DetachTrailer() {}
};
