#pragma once
// Records a drive and plays it back. Not built yet: the vehicle files it among its add-ons, and it
// does nothing.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Recorder : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
