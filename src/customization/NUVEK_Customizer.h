#pragma once
// Placeholder vehicle component: registered and reset like the others; its behaviour comes later.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Customizer : public NUVEK_Component {
 public:
  /// Clears the run-time state.
  void Reload() {}
};
