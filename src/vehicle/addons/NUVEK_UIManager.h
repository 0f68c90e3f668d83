#pragma once
// The on-screen driving interface (placeholder until the dashboard is written): it announces
// itself to the scene manager, which keeps it as the player's canvas.
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_UIManager : public NUVEK_UIComponent {
 public:
};
