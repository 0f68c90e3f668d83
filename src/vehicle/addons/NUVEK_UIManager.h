#pragma once
// The on-screen driving interface (gauges, buttons). Not built yet: it announces itself to the
// scene manager, which keeps it as the player's canvas, and draws nothing.
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_UIManager : public NUVEK_UIComponent {
 public:
};
