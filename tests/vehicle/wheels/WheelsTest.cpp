#include "WheelsTest.h"

#include "engine/physics/Rigidbody.h"
#include "vehicle/NUVEK_Axle.h"
#include "vehicle/NUVEK_CarController.h"

void WheelsTest::Hold(float throttle, float brake, float steer, float handbrake) {
  car.driver->throttle = throttle;
  car.driver->brake = brake;
  car.driver->steer = steer;
  car.driver->handbrake = handbrake;
  car.driver->Apply();
  NUVEK_CarController* c = car.controller;
  c->throttleInput_P = throttle;
  c->brakeInput_P = brake;
  c->steerInput_P = steer;
  c->handbrakeInput_P = handbrake;
  for (NUVEK_Axle* a : {car.frontAxle, car.rearAxle}) {
    a->throttleInput = throttle;
    a->brakeInput = brake;
    a->steerInput = steer;
    a->handbrakeInput = handbrake;
  }
}

void WheelsTest::Float() {
  car.body->SetUseGravity(false);
  car.body->SetDrag(0.0f);
  car.body->SetVelocity({});
  car.body->SetAngularVelocity({});
}
