#pragma once
// The player camera (placeholder until the camera modes are written).
#include "vehicle/NUVEK_GenericComponent.h"

class NUVEK_CarController;

class NUVEK_Camera : public NUVEK_GenericComponent {
 public:
};
