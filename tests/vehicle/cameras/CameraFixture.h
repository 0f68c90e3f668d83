#pragma once
// A small vehicle and the player camera rig built in code, for the camera tests.
//
//   Car (root)       Rigidbody 1400 kg without gravity, BoxCollider and MeshRenderer of `size`,
//   │                NUVEK_CarController, CameraTestMotion (holds a velocity and a turn rate)
//   ├─ Axles         NUVEK_Axles
//   │  └─ Axle       NUVEK_Axle without wheels: its isGrounded is the vehicle's grounded flag
//   ├─ HoodCamera    NUVEK_HoodCamera at (0, 1, 0.5)   (optional)
//   └─ WheelCamera   NUVEK_WheelCamera at (1.5, 0, 1.3) (optional)
//
//   PlayerCamera     NUVEK_Camera
//   └─ Pivot         made by the camera at creation
//      └─ Camera     engine::Camera
//
// The vehicle floats (no gravity, no ground) and moves only by the velocity its motion helper
// sets before every physics step, so the tests say exactly how it drives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/cameras/NUVEK_CinematicCamera.h"
#include "vehicle/cameras/NUVEK_FOVForCinematicCamera.h"
#include "vehicle/cameras/NUVEK_FixedCamera.h"
#include "vehicle/cameras/NUVEK_HoodCamera.h"
#include "vehicle/cameras/NUVEK_WheelCamera.h"

/// Drives the test vehicle: before every physics step its body gets this velocity (in the
/// vehicle's own frame) and turn rate.
class CameraTestMotion : public engine::Component {
 public:
  engine::Vector3 localVelocity{};  ///< m/s in the vehicle's frame
  float yawRate = 0.0f;             ///< degrees per second about world up
  float forwardAcceleration = 0.0f; ///< m/s², added to the forward velocity every step

  void OnPhysicsStep() override {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    localVelocity.z += forwardAcceleration * engine::Time::deltaTime();
    body->SetVelocity(transform()->rotation() * localVelocity);
    body->SetAngularVelocity(engine::Vector3(0.0f, yawRate * engine::Mathf::Deg2Rad, 0.0f));
  }
};
inline const bool cameraTestMotionRegistered =
    engine::TypeRegistry::RegisterComponent<CameraTestMotion>("CameraTestMotion");

struct CameraTestCar {
  NUVEK_CarController* controller = nullptr;
  engine::Transform* root = nullptr;
  CameraTestMotion* motion = nullptr;
  NUVEK_Axle* axle = nullptr;
  NUVEK_HoodCamera* hood = nullptr;
  NUVEK_WheelCamera* wheel = nullptr;

  void SetGrounded(bool grounded) { axle->isGrounded = grounded; }
  /// Forward speed in m/s and turn rate in degrees per second.
  void Drive(float forward, float yawRate = 0.0f) {
    motion->localVelocity = engine::Vector3(0.0f, 0.0f, forward);
    motion->yawRate = yawRate;
  }
};

struct CarOptions {
  engine::Vector3 position{};
  float heading = 0.0f;                         ///< degrees about world up
  engine::Vector3 size{1.8f, 1.2f, 4.2f};      ///< m, body box and drawn box
  bool hood = false;
  bool wheel = false;
};

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Random::Global().Seed(7);
    auto settings = std::make_shared<NUVEK_Settings>();
    settings->overrideBehavior = false;
    settings->autoSaveLoadInputRebind = false;
    engine::Assets::Add(typeid(NUVEK_Settings), "NUVEK_Settings", settings);
    MakeSceneServices();
  }
  void TearDown() override {
    // A camera test that logs an error has set something up wrong (or found a fault).
    for (const engine::LogEntry& e : engine::Log::Captured())
      if (e.level != engine::LogLevel::Info) ADD_FAILURE() << "logged: " << e.text;
  }

  /// The scene manager (made first, so it hears the camera announce itself; it does not make
  /// spawned vehicles the player's on its own here) and the input manager, whose shared record
  /// the tests write instead of devices.
  void MakeSceneServices() {
    sceneManager = W().CreateObject("NUVEK_SceneManager")->AddComponent<NUVEK_SceneManager>();
    sceneManager->registerLastVehicleAsPlayer = false;
    inputRecord = std::make_shared<NUVEK_Inputs>();
    NUVEK_InputManager::Instance()->OverrideInputs(inputRecord);
  }

  CameraTestCar MakeCar(const CarOptions& o = {}) {
    auto t = engine::Template::Create("Car");
    engine::GameObject* root = t->root.get();
    root->AddComponent<engine::Rigidbody>();
    root->AddComponent<engine::BoxCollider>();
    root->AddComponent<engine::MeshRenderer>();
    root->AddComponent<NUVEK_CarController>();
    root->AddComponent<CameraTestMotion>();
    engine::GameObject* axles = t->AddObject("Axles");
    axles->AddComponent<NUVEK_Axles>();
    t->AddObject("Axle", axles)->AddComponent<NUVEK_Axle>();
    if (o.hood) {
      engine::GameObject* h = t->AddObject("HoodCamera");
      h->transform()->SetLocalPosition({0.0f, 1.0f, 0.5f});
      h->AddComponent<NUVEK_HoodCamera>();
    }
    if (o.wheel) {
      engine::GameObject* w = t->AddObject("WheelCamera");
      w->transform()->SetLocalPosition({1.5f, 0.0f, 1.3f});
      w->AddComponent<NUVEK_WheelCamera>();
    }
    templates_.push_back(t);
    engine::GameObject* go = W().Instantiate(root, o.position, engine::Quaternion::Euler(0.0f, o.heading, 0.0f));
    // Copies carry only authored fields: the body, box and mesh are set on the copy.
    auto* body = go->GetComponent<engine::Rigidbody>();
    body->SetMass(1400.0f);
    body->SetUseGravity(false);
    body->SetDrag(0.0f);
    body->SetAngularDrag(0.0f);
    go->GetComponent<engine::BoxCollider>()->SetSize(o.size);
    go->GetComponent<engine::MeshRenderer>()->mesh = std::make_shared<engine::Mesh>(engine::shapes::Box(o.size));
    CameraTestCar car;
    car.controller = go->GetComponent<NUVEK_CarController>();
    car.root = go->transform();
    car.motion = go->GetComponent<CameraTestMotion>();
    car.axle = go->GetComponentInChildren<NUVEK_Axle>();
    car.hood = go->GetComponentInChildren<NUVEK_HoodCamera>();
    car.wheel = go->GetComponentInChildren<NUVEK_WheelCamera>();
    car.SetGrounded(true);
    return car;
  }

  /// The player camera: an object with an engine camera on a child, then the NUVEK_Camera.
  NUVEK_Camera* MakeCamera(engine::Vector3 position = {0.0f, 5.0f, -20.0f}) {
    engine::GameObject* go = W().CreateObject("PlayerCamera");
    go->transform()->SetPosition(position);
    engine::GameObject* lens = W().CreateObject("Camera", go->transform());
    lens->AddComponent<engine::Camera>()->isMain = true;
    return go->AddComponent<NUVEK_Camera>();
  }

  NUVEK_FixedCamera* MakeFixedRig(engine::Vector3 position = {30.0f, 3.0f, 30.0f}) {
    engine::GameObject* go = W().CreateObject("NUVEK_FixedCamera");
    go->transform()->SetPosition(position);
    return go->AddComponent<NUVEK_FixedCamera>();
  }

  NUVEK_CinematicCamera* MakeCinematicRig(bool withFovHolder = true) {
    engine::GameObject* go = W().CreateObject("NUVEK_CinematicCamera");
    auto* rig = go->AddComponent<NUVEK_CinematicCamera>();
    if (withFovHolder) W().CreateObject("FOV", go->transform())->AddComponent<NUVEK_FOVForCinematicCamera>();
    return rig;
  }

  /// A static wall (no body): a box of `size` centred at `center`.
  engine::BoxCollider* MakeWall(engine::Vector3 center, engine::Vector3 size, bool trigger = false) {
    engine::GameObject* go = W().CreateObject("Wall");
    go->transform()->SetPosition(center);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
  }

  /// The engine camera's world pose.
  static engine::Transform* Lens(NUVEK_Camera* camera) { return camera->actualCamera->transform(); }

  /// Frames of 0.02 s (one physics step each) for `seconds` of game time.
  void Run(float seconds) { W().RunFor(seconds, 0.02f); }
  /// One frame.
  void Step() { W().Frame(0.02f); }

  engine::World& W() { return *world_; }
  /// A fresh world for the next case of a table (the old one goes first, so the new one is current).
  void NewWorld() {
    world_.reset();  // tears down without hooks: static event listeners of the old scene stay
    NUVEK_Events::ClearAll();
    NUVEK_InputManager::ClearEvents();
    engine::Time::Reset();
    world_ = std::make_unique<engine::World>();
    MakeSceneServices();
  }

  NUVEK_SceneManager* sceneManager = nullptr;
  std::shared_ptr<NUVEK_Inputs> inputRecord;  ///< the input manager's shared record

 private:
  std::vector<std::shared_ptr<engine::Template>> templates_;
  std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

/// Heading of a direction about world up, degrees in (-180, 180].
inline float HeadingOf(engine::Vector3 d) { return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg; }
