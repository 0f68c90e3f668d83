#pragma once
// Small enumerations shared by several vehicle components.
#include "engine/core/ReflectTypes.h"

/// How a differential splits torque between its two wheels.
enum class DifferentialType { Open, Limited, FullLocked, Direct };
NUVEK_ENUM(DifferentialType, "Open", "Limited", "FullLocked", "Direct");
