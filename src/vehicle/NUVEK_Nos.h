/*
 * Holds the flag that tells whether nos is in use.
 */
#pragma once
#include "vehicle/NUVEK_Component.h"

class NUVEK_Nos : public NUVEK_Component {
 public:
  bool nosInUse = false;
  void Reload() {}
};
