#pragma once
// The garage's paint colours, in the order of its colour buttons.
#include "engine/math/Color.h"

namespace paints {

enum class PaintColor { Orange, Red, Green, Blue, Black, White, Cyan, Magenta, Pink };

/// The colour of a paint button: Orange carries alpha 1.5, as the garage has always painted it.
inline engine::Color PaintValue(PaintColor p) {
  switch (p) {
    case PaintColor::Orange: return {1.0f, 0.5f, 0.0f, 1.5f};
    case PaintColor::Red: return {1.0f, 0.0f, 0.0f, 1.0f};
    case PaintColor::Green: return {0.0f, 1.0f, 0.0f, 1.0f};
    case PaintColor::Blue: return {0.0f, 0.0f, 1.0f, 1.0f};
    case PaintColor::Black: return {0.0f, 0.0f, 0.0f, 1.0f};
    case PaintColor::White: return {1.0f, 1.0f, 1.0f, 1.0f};
    case PaintColor::Cyan: return {0.0f, 1.0f, 1.0f, 1.0f};
    case PaintColor::Magenta: return {1.0f, 0.0f, 1.0f, 1.0f};
    case PaintColor::Pink: return {1.0f, 0.0f, 0.5f, 1.0f};
  }
  return {0.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace paints
