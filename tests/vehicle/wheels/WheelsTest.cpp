/*
 * Stops the test sedan and frees it of gravity and drag.
 */
#include "WheelsTest.h"

#include "engine/physics/Rigidbody.h"

void WheelsTest::Float() {
  car.body->SetUseGravity(false);
  car.body->SetDrag(0.0f);
  car.body->SetVelocity({});
  car.body->SetAngularVelocity({});
}
