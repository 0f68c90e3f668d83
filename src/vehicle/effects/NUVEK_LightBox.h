#pragma once
// Marks an object as a vehicle's light box; it carries no behaviour.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_LightBox : public NUVEK_Component {};
