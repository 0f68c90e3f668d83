#pragma once
// Small scenes built in code for the physics tests: boxes, ground and a four-wheel test car.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"

namespace physics_test {

using namespace engine;

constexpr float kStep = 0.02f;  // s, one physics step per frame in these tests

/// A world with fixed 50 Hz steps (the layer matrix and gravity start at their defaults in every test).
class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() { Time::SetFixedDeltaTime(kStep); }

  /// A box object; with mass > 0 it gets a rigid body.
  GameObject* Box(const char* name, Vector3 position, Vector3 size, float mass = 0.0f, Transform* parent = nullptr) {
    GameObject* go = world->CreateObject(name, parent);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->size = size;
    if (mass > 0.0f) go->AddComponent<Rigidbody>()->mass = mass;
    return go;
  }

  /// Flat ground whose top face is y = 0.
  GameObject* Ground(float size = 400.0f) { return Box("Ground", {0, -0.5f, 0}, {size, 1.0f, size}); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kStep);
  }
  void Seconds(float s) { Steps(static_cast<int>(std::lround(s / kStep))); }

  std::unique_ptr<World> world = std::make_unique<World>();
};

/// A 1400 kg car: body box on a child, four wheel mounts (front left, front right, rear left,
/// rear right) at the root's height, centre of mass 0.1 m above them.
struct TestCar {
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  WheelCollider* wheels[4] = {};

  static constexpr float kHalfTrack = 0.8f;   // m
  static constexpr float kHalfBase = 1.35f;   // m
  static constexpr float kMass = 1400.0f;     // kg

  static TestCar Build(World& world, Vector3 position, Quaternion rotation = Quaternion::identity()) {
    TestCar car;
    car.root = world.CreateObject("Car");
    car.root->transform()->SetPositionAndRotation(position, rotation);
    car.body = car.root->AddComponent<Rigidbody>();
    car.body->mass = kMass;
    car.body->angularDrag = 0.05f;
    car.body->SetCenterOfMass({0, 0.1f, 0});
    GameObject* shell = world.CreateObject("Body", car.root->transform());
    shell->transform()->SetLocalPosition({0, 0.5f, 0});
    shell->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.2f};
    const Vector3 mounts[4] = {{-kHalfTrack, 0, kHalfBase}, {kHalfTrack, 0, kHalfBase},
                               {-kHalfTrack, 0, -kHalfBase}, {kHalfTrack, 0, -kHalfBase}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
      GameObject* mount = world.CreateObject(names[i], car.root->transform());
      mount->transform()->SetLocalPosition(mounts[i]);
      car.wheels[i] = mount->AddComponent<WheelCollider>();
    }
    return car;
  }

  void Motor(float front, float rear) {
    wheels[0]->motorTorque = wheels[1]->motorTorque = front;
    wheels[2]->motorTorque = wheels[3]->motorTorque = rear;
  }
  void Brake(float front, float rear) {
    wheels[0]->brakeTorque = wheels[1]->brakeTorque = front;
    wheels[2]->brakeTorque = wheels[3]->brakeTorque = rear;
  }
  void Steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
  Vector3 position() const { return root->transform()->position(); }
  /// Speed along the car's own forward axis, m/s.
  float forwardSpeed() const { return Vector3::Dot(body->velocity(), root->transform()->forward()); }
};

}  // namespace physics_test
