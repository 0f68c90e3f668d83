#pragma once
// Private to the input module: the live collections Input::Update processes and the frame counter.
#include <cstdint>

namespace engine {

class InputActionCollection;

namespace input_registry {

void Register(InputActionCollection* collection);
void Unregister(InputActionCollection* collection);
/// Input frame number (grows in Input::BeginFrame).
uint64_t Frame();
/// Input time in seconds (sum of the Input::Update steps).
double Time();

}  // namespace input_registry
}  // namespace engine
