/*
 * Assembles a drivable sedan from engine objects inside a world and gives tests a way to feed it
 * inputs. BuildTestVehicle optionally installs the shared assets, then creates the ground, body,
 * drive train, axles and inputs in one batch and links them through pointers and output events.
 * The assets live in process-wide state that the ground box reads, so they must be installed
 * before a build. Once built, Hold pushes inputs through the driver, the controller and the axles,
 * while TestDriver rewrites them into the input component each frame.
 */
#include "support/TestVehicle.h"

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/CallbackList.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Clutch.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::GameObject;
using engine::Vector3;

void TestDriver::OnFrame() { Apply(); }

// The input reference is looked up on each call; when it yields null nothing is written and the
// values stay in the driver's fields.
void TestDriver::Apply() {
  if (NUVEK_Input* in = input.get()) {
    in->throttleInput = throttle;
    in->brakeInput = brake;
    in->steerInput = steer;
    in->handbrakeInput = handbrake;
  }
}

// Values are passed on unclamped, so the caller keeps them in range. Writing only the driver's
// fields would leave the controller and axles on their old inputs until later frames.
void TestVehicle::Hold(float throttle, float brake, float steer, float handbrake) const {
  driver->throttle = throttle;
  driver->brake = brake;
  driver->steer = steer;
  driver->handbrake = handbrake;
  driver->Apply();
  controller->throttleInput_P = throttle;
  controller->brakeInput_P = brake;
  controller->steerInput_P = steer;
  controller->handbrakeInput_P = handbrake;
  // Both axles get all four values whatever their isSteer, isBrake, isHandbrake or isPower flags
  // say.
  for (NUVEK_Axle* a : {frontAxle, rearAxle}) {
    a->throttleInput = throttle;
    a->brakeInput = brake;
    a->steerInput = steer;
    a->handbrakeInput = handbrake;
  }
}

// Returned by reference so that installing can replace the set and tests can edit it. Before the
// first install all three pointers are null.
TestVehicleAssets& CurrentTestVehicleAssets() {
  static TestVehicleAssets current;
  return current;
}

// The returned copy, the current set and the registered assets share the same objects, so a change
// through one shows in the others.
TestVehicleAssets InstallTestVehicleAssets() {
  TestVehicleAssets a;
  a.settings = std::make_shared<NUVEK_Settings>();
  a.settings->overrideBehavior = false;
  a.asphalt = std::make_shared<engine::PhysicsMaterial>();
  a.asphalt->name = "Asphalt";
  a.grounds = std::make_shared<NUVEK_GroundMaterials>();
  GroundMaterialFrictions asphalt;
  asphalt.groundMaterial = a.asphalt;
  a.grounds->frictions.push_back(asphalt);
  engine::Assets::Add(typeid(NUVEK_Settings), "NUVEK_Settings", a.settings);
  engine::Assets::Add(typeid(NUVEK_GroundMaterials), "NUVEK_GroundMaterials", a.grounds);
  NUVEK_Settings::ResetInstance();
  NUVEK_GroundMaterials::ResetInstance();
  // Components keep plain pointers to the assets they found: the ones installed before stay alive
  // for vehicles still around.
  static std::vector<TestVehicleAssets> retired;
  // Must run before the assignment below, which would otherwise drop this set's references. The
  // first call stores a set of null pointers; the list is never trimmed, so it grows by one set
  // per install.
  retired.push_back(CurrentTestVehicleAssets());
  CurrentTestVehicleAssets() = a;
  return a;
}

namespace {
// `listener`'s ReceiveOutput is called by `event`, as the vehicle data wires it.
void Wire(NUVEK_Event_Output& event, GameObject* listener, const char* type) {
  // The listener is named by object, component type name and method name, so `type` must match a
  // component on that object. Calls are appended, which lets one event serve several listeners.
  engine::PersistentCall call;
  call.target = listener;
  call.component = type;
  call.method = "ReceiveOutput";
  event.calls.push_back(call);
}

// One wheel: the engine collider, the vehicle wheel and a model child.
NUVEK_WheelCollider* AddWheel(engine::World& world, GameObject* axle, const char* name, const char* model, float x,
                              float z) {
  GameObject* go = world.CreateObject(name, axle->transform());
  // The axle object is left at its default local position, so the fore-aft offset is carried by
  // each wheel instead.
  go->transform()->SetLocalPosition(Vector3(x, 0.0f, z));
  auto* wc = go->AddComponent<engine::WheelCollider>();
  wc->radius = 0.33f;
  wc->suspensionDistance = 0.2f;
  GameObject* m = world.CreateObject(model, go->transform());
  m->transform()->SetLocalPosition(Vector3(0.0f, -0.15f, 0.0f));
  auto* wheel = go->AddComponent<NUVEK_WheelCollider>();
  wheel->wheelModel = m->transform();
  return wheel;
}

// An axle with its two wheels.
NUVEK_Axle* AddAxle(engine::World& world, GameObject* axles, const char* name, float z, const char* modelL,
                    const char* modelR, TestVehicle& v, bool front) {
  GameObject* go = world.CreateObject(name, axles->transform());
  auto* axle = go->AddComponent<NUVEK_Axle>();
  NUVEK_WheelCollider* left = AddWheel(world, go, "WheelCollider_L", modelL, -0.8f, z);
  NUVEK_WheelCollider* right = AddWheel(world, go, "WheelCollider_R", modelR, 0.8f, z);
  axle->leftWheelCollider = left;
  axle->rightWheelCollider = right;
  axle->leftWheelModel = left->wheelModel;
  axle->rightWheelModel = right->wheelModel;
  (front ? v.wheelFL : v.wheelRL) = left;
  (front ? v.wheelFR : v.wheelRR) = right;
  return axle;
}
}  // namespace

TestVehicle BuildTestVehicle(engine::World& world, const TestVehicleOptions& options) {
  // Comes first because the ground box takes its material from the current set. With installAssets
  // off, it uses whatever was installed last.
  if (options.installAssets) InstallTestVehicleAssets();
  TestVehicle v;
  world.BeginBatch();

  if (options.ground) {
    v.ground = world.CreateObject("Ground");
    auto* box = v.ground->AddComponent<engine::BoxCollider>();
    // Half the 1 m height below zero: the box spans y = -1 to 0.
    box->center = Vector3(0.0f, -0.5f, 0.0f);
    box->size = Vector3(2000.0f, 1.0f, 2000.0f);
    box->material = CurrentTestVehicleAssets().asphalt;
  }

  v.root = world.CreateObject("TestSedan");
  // At the default height the wheel objects start at y = 0.6, which is 0.07 m more than wheel
  // radius plus suspension distance (0.33 + 0.2 = 0.53).
  v.root->transform()->SetPositionAndRotation(options.position, engine::Quaternion::Euler(0.0f, options.headingDegrees, 0.0f));
  v.body = v.root->AddComponent<engine::Rigidbody>();
  v.body->mass = 1400.0f;
  v.body->drag = 0.01f;
  v.bodyCollider = v.root->AddComponent<engine::BoxCollider>();
  // With a height of 0.5 the box spans 0.1 to 0.6 m above the root's origin.
  v.bodyCollider->center = Vector3(0.0f, 0.35f, 0.0f);
  v.bodyCollider->size = Vector3(1.8f, 0.5f, 4.2f);
  v.controller = v.root->AddComponent<NUVEK_CarController>();

  engine::Transform* root = v.root->transform();
  v.engine = world.CreateObject("Engine", root)->AddComponent<NUVEK_Engine>();
  v.clutch = world.CreateObject("Clutch", root)->AddComponent<NUVEK_Clutch>();
  v.gearbox = world.CreateObject("Gearbox", root)->AddComponent<NUVEK_Gearbox>();
  v.differential = world.CreateObject("Differential", root)->AddComponent<NUVEK_Differential>();
  if (options.drive == TestDrive::All)
    v.frontDifferential = world.CreateObject("DifferentialFront", root)->AddComponent<NUVEK_Differential>();

  GameObject* axles = world.CreateObject("Axles", root);
  v.axles = axles->AddComponent<NUVEK_Axles>();
  v.frontAxle = AddAxle(world, axles, "NUVEK_Axle_Front", 1.3f, "WheelModel_FL", "WheelModel_FR", v, true);
  v.rearAxle = AddAxle(world, axles, "NUVEK_Axle_Rear", -1.3f, "WheelModel_RL", "WheelModel_RR", v, false);
  v.frontAxle->isSteer = true;
  v.frontAxle->isBrake = true;
  v.rearAxle->isBrake = true;
  v.rearAxle->isHandbrake = true;
  v.rearAxle->brakeMultiplier = 0.65f;

  GameObject* inputs = world.CreateObject("Input", root);
  v.input = inputs->AddComponent<NUVEK_Input>();
  v.driver = inputs->AddComponent<TestDriver>();
  // Without this link Apply has nowhere to write.
  v.driver->input = v.input;
  v.stability = world.CreateObject("Stability", root)->AddComponent<NUVEK_Stability>();
  GameObject* aero = world.CreateObject("AeroDynamics", root);
  v.aero = aero->AddComponent<NUVEK_AeroDynamics>();
  GameObject* com = world.CreateObject("COM", aero->transform());
  com->transform()->SetLocalPosition(Vector3(0.0f, -0.3f, 0.0f));
  v.aero->com = com->transform();

  // Drive train: engine → clutch → gearbox → differential(s) → axle(s).
  Wire(v.engine->outputEvent, v.clutch->gameObject(), "NUVEK_Clutch");
  Wire(v.clutch->outputEvent, v.gearbox->gameObject(), "NUVEK_Gearbox");
  Wire(v.gearbox->outputEvent, v.differential->gameObject(), "NUVEK_Differential");
  // All-wheel drive also takes the rear axle here, since only Front selects the front one; its
  // front axle is connected through the second differential below.
  NUVEK_Axle* mainDriven = options.drive == TestDrive::Front ? v.frontAxle : v.rearAxle;
  v.differential->connectedAxle = mainDriven;
  mainDriven->isPower = true;
  if (v.frontDifferential) {
    // The gearbox event now holds two calls, the main differential first and this one second.
    Wire(v.gearbox->outputEvent, v.frontDifferential->gameObject(), "NUVEK_Differential");
    v.frontDifferential->connectedAxle = v.frontAxle;
    v.frontAxle->isPower = true;
  }

  // The batch closes only after the last link and flag is set. The returned struct holds plain
  // pointers and owns none of the objects.
  world.EndBatch();
  return v;
}

// The default 1 s makes 50 frames. Inputs are not cleared here, so values from an earlier Hold
// stay in force while it runs.
void SettleTestVehicle(engine::World& world, float seconds) { world.RunFor(seconds, 0.02f); }
