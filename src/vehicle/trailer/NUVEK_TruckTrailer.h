#pragma once
// Placeholder of the towed trailer: registered like the other components; its coupling behaviour
// comes later. The driver's detach command calls DetachTrailer() on the trailer a vehicle tows.
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_TruckTrailer : public NUVEK_GenericComponent {
 public:
  /// Uncouples the trailer from its towing vehicle.
  void DetachTrailer() {}
};
