#!/usr/bin/env python3
"""Writes the vehicle templates resources/vehicles/Sedan.json and Truck.json.

The two vehicles share one layout (see docs/ARCHITECTURE.md, "Vehicle templates"); this script keeps
their wiring consistent. Run it after changing a figure here and commit the JSON it writes.
"""
import json
import os
import sys

import body_parts
import make_trailer
from garage_vehicles import find as find_node

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "vehicles")


def wheel(name, x, y, z, radius, spring, damper, travel, mass, model_mesh, mirrored):
    """A wheel object: the engine wheel collider, the package's wheel component and its model."""
    return {
        "name": name,
        "position": [x, y, z],
        "layer": "NUVEK_WheelCollider",
        "components": [
            {"type": "WheelCollider", "radius": radius, "mass": mass, "suspensionDistance": travel,
             "wheelDampingRate": 1.0,
             "suspensionSpring": {"spring": spring, "damper": damper, "targetPosition": 0.3},
             "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8,
                                 "asymptoteValue": 0.5, "stiffness": 1.0},
             "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1.0, "asymptoteSlip": 0.5,
                                  "asymptoteValue": 0.75, "stiffness": 1.0}},
            {"type": "NUVEK_WheelCollider", "wheelModel": "@Model/" + name + "_Model", "width": 0.24},
        ],
    }


def wheel_model(name, x, y, z, mesh, mirrored):
    return {
        "name": name + "_Model",
        "position": [x, y, z],
        "scale": [-1 if mirrored else 1, 1, 1],
        "components": [{"type": "MeshRenderer", "mesh": mesh,
                        "sharedMaterials": ["materials/tyre", "materials/rim"]}],
    }


# Engine layers. Each clip is a steady engine speed (tools/clipsynth records idle, low, medium and
# high at these RPM); a layer's pitch runs from 0 at 0 RPM to maxRPM / recorded at the maximum, so
# every layer plays at the engine's true speed and the layers blend without beating.
RECORDED_RPM = {"clips/engine_idle_on": 900, "clips/engine_low_on": 2450,
                "clips/engine_medium_on": 4200, "clips/engine_high_on": 5400}
# Volume bands: each layer fades in from silence at minRPM to maxVolume at maxRPM and out over as much
# again above it. Full volume sits at the recorded speed (idle: at the engine's idle speed; high: at
# the maximum), the fade-in starts at a fraction of it. Silent at 0 RPM; the summed loudness rises
# from idle to the limiter without a dip deeper than 1 dB on both vehicles.
LAYER_VOLUME = {"clips/engine_idle_on": 0.3, "clips/engine_low_on": 0.55,
                "clips/engine_medium_on": 0.65, "clips/engine_high_on": 0.75}


# The turbo spool at full boost (the game scales it by the boost): a subtle spool about 16 dB under
# the engine of a truck pulling hard, not the whistle as loud as the engine that 1.0 gave.
TURBO_VOLUME = 0.25


def engine_band(clip, idle, top):
    """(minRPM, maxRPM) of a layer on an engine idling at `idle` with maximum `top`."""
    if clip == "clips/engine_idle_on":
        return 0, idle
    if clip == "clips/engine_low_on":
        full = min(RECORDED_RPM[clip], 0.6 * top)
        return 0.1 * full, full
    if clip == "clips/engine_medium_on":
        full = min(RECORDED_RPM[clip], 0.85 * top)
        return 0.1 * full, full
    return 0.4 * top, top


def audio_component(figures):
    """The default sound records (baked by nuvek_bake_audio) with the engine layers fitted to the engine."""
    with open(os.path.join(HERE, "audio_defaults.json")) as f:
        audio = json.load(f)
    top = figures["maxRPM"]
    for layer in audio.get("engineSounds", []):
        clip = layer.get("audioClipOn")
        if clip not in RECORDED_RPM:
            continue
        lo, hi = engine_band(clip, figures["idleRPM"], top)
        layer["minRPM"], layer["maxRPM"] = round(lo), round(hi)
        layer["minVolume"], layer["maxVolume"] = 0.0, LAYER_VOLUME[clip]
        layer["minPitch"], layer["maxPitch"] = 0.0, round(top / RECORDED_RPM[clip], 4)
    audio["turboSound"]["maxVolume"] = TURBO_VOLUME
    audio.pop("enabled", None)
    audio["type"] = "NUVEK_Audio"
    return audio


def lamp(name, kind, mesh, material, pos, heading, light, emissive):
    """A lamp: lens mesh with its own material slot, a light source and the package's lamp."""
    x, y, z = (round(c, 4) for c in pos)
    return {
        "name": name,
        "position": [x, y, z],
        "rotation": [light.get("pitch", 0), heading, 0],
        "components": [
            {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material], "castShadows": False},
            {"type": "Light", "lightType": light["type"], "color": light["color"], "intensity": 0.0,
             "range": light["range"], "spotAngle": light.get("angle", 30)},
            {"type": "NUVEK_Light", "lightType": kind, "intensity": light["intensity"], "smoothness": 0.5,
             "emissiveRenderer": "@Model/" + name, "emissiveMaterialIndex": 0, "emissiveColor": emissive},
        ],
    }


def lamps(s):
    out = []
    hx, hy, hz = s["headLamp"]
    tx, ty, tz = s["tailLamp"]
    ix, iy = s["rearIndicator"]
    white = [1.0, 0.95, 0.85, 1]
    for side, sx in (("L", -1), ("R", 1)):
        out.append(lamp("HeadLight_" + side, "Headlight_LowBeam", "meshes/lamp_head", "materials/lamp_head",
                        (sx * hx, hy, hz), 0, {"type": "Spot", "color": white, "range": 60, "angle": 70,
                                                "intensity": 5.0, "pitch": 4}, white))
        out.append(lamp("HighBeam_" + side, "Headlight_HighBeam", "meshes/lamp_small", "materials/lamp_head",
                        (sx * (hx - 0.2), hy + 0.02, hz), 0, {"type": "Spot", "color": white, "range": 140,
                                                               "angle": 40, "intensity": 9.0, "pitch": 1}, white))
        out.append(lamp("BrakeLight_" + side, "Brakelight", "meshes/lamp_tail", "materials/lamp_brake",
                        (sx * tx, ty, tz), 180, {"type": "Point", "color": [1, 0.05, 0.03, 1], "range": 4,
                                                  "intensity": 1.0}, [1, 0.05, 0.03, 1]))
        out.append(lamp("TailLight_" + side, "Taillight", "meshes/lamp_small", "materials/lamp_brake",
                        (sx * (tx - 0.22), ty, tz), 180, {"type": "Point", "color": [1, 0.05, 0.03, 1], "range": 2.5,
                                                           "intensity": 0.5}, [0.8, 0.03, 0.02, 1]))
        out.append(lamp("ReverseLight_" + side, "Reverselight", "meshes/lamp_small", "materials/lamp_reverse",
                        (sx * (tx - 0.4), ty - 0.12, tz), 180, {"type": "Point", "color": [1, 1, 1, 1], "range": 5,
                                                                 "intensity": 0.8}, [1, 1, 1, 1]))
        kind = "IndicatorLeftLight" if side == "L" else "IndicatorRightLight"
        # Front indicators beside the head lamps, in the same face of the body; rear ones at the corners.
        front = (hx + 0.18, hy - 0.02, hz)
        rear = (ix, iy, tz + 0.02)
        for end, (x, y, z, heading) in (("F", front + (0,)), ("B", rear + (180,))):
            out.append(lamp(f"Indicator{end}_{side}", kind, "meshes/lamp_small", "materials/lamp_indicator",
                            (sx * x, y, z), heading,
                            {"type": "Point", "color": [1, 0.55, 0, 1], "range": 3, "intensity": 0.8},
                            [1, 0.55, 0, 1]))
    return out


def customizer(s):
    """The customizer and its managers. Player vehicles load, apply and store their record through
    the garage and the spawner, so the customizer neither loads nor saves by itself."""
    return {"name": "Customizer",
            "components": [{"type": "NUVEK_Customizer", "saveFileName": s["name"] + "_Customization",
                            "autoLoadLoadout": False, "autoSave": False, "initializeMethod": "AtFirstFrame"}],
            "children": [
                {"name": "Upgrades", "components": [{"type": "NUVEK_VehicleUpgrade_UpgradeManager"}]},
                {"name": "Customization", "components": [{"type": "NUVEK_VehicleUpgrade_CustomizationManager"}]},
            ] + cosmetic_managers(s)}


SPOILERS = ("Lip", "Wing", "GT")
DECAL_PLACES = ("Front", "Back", "Left", "Right")
DECALS = ("stripes", "flames", "checker", "star")
NEONS = ("blue", "red", "green", "purple", "orange", "white")


def cosmetic_managers(s):
    """The paint, wheel, spoiler, siren, decal and neon managers with their item lists; the parts
    they show sit under the model (cosmetic_parts). The wheel designs come from NUVEK_ChangableWheels."""
    oh = s["originHeight"]
    return [
        {"name": "Paint", "components": [{"type": "NUVEK_VehicleUpgrade_PaintManager",
                                          "paints": ["@Customizer/Paint/BodyPaint"]}],
         "children": [{"name": "BodyPaint", "components": [{"type": "NUVEK_VehicleUpgrade_Paint",
                                                             "paintMaterial": s["paint"]}]}]},
        {"name": "Wheels", "components": [{"type": "NUVEK_VehicleUpgrade_WheelManager"}]},
        {"name": "Spoilers", "components": [{"type": "NUVEK_VehicleUpgrade_SpoilerManager",
                                             "spoilers": ["@Model/Spoiler_" + k for k in SPOILERS]}]},
        {"name": "Sirens", "components": [{"type": "NUVEK_VehicleUpgrade_SirenManager",
                                           "sirens": ["@Model/Siren_LightBar"]}]},
        {"name": "Decals", "components": [dict(
            {"type": "NUVEK_VehicleUpgrade_DecalManager",
             "decals": ["materials/decal_" + d for d in DECALS], "decal_Null": "materials/decal_none"},
            **{"decal" + place: "@Model/Decal_" + place for place in DECAL_PLACES})]},
        {"name": "Neon", "components": [{"type": "NUVEK_VehicleUpgrade_NeonManager",
                                         "neons": ["materials/neon_" + n for n in NEONS],
                                         "neon_Null": "materials/neon_off"}],
         # The glow lies on the ground under the body, wider and longer than the car.
         "children": [{"name": "Neon", "active": False, "position": [0, 0.06 - oh, 0],
                       "components": [{"type": "NUVEK_VehicleUpgrade_Neon"}],
                       "children": [
                           {"name": "Glow", "scale": s["neonGlow"],
                            "components": [{"type": "MeshRenderer", "mesh": "meshes/flat_quad",
                                            "sharedMaterials": ["materials/neon_off"], "castShadows": False,
                                            "receiveShadows": False}]},
                           {"name": "NeonLight", "position": [0, 0.12, 0],
                            "components": [{"type": "Light", "lightType": "Point", "color": [1, 1, 1, 1],
                                            "intensity": 3.0, "range": 3.5}]}]}]},
    ]


def cosmetic_parts(s):
    """The spoilers, the siren light bar and the decal places, hidden until a manager shows them."""
    parts = []
    for kind in SPOILERS:
        name = "Spoiler_" + kind
        parts.append({"name": name, "active": False, "position": s["spoilerAt"], "components": [
            {"type": "MeshRenderer", "mesh": "meshes/spoiler_" + kind.lower(),
             "sharedMaterials": [s["paint"], "materials/trim"]},
            {"type": "NUVEK_VehicleUpgrade_Spoiler", "bodyRenderer": "@Model/" + name, "index": 0}]})
    parts.append({"name": "Siren_LightBar", "active": False, "position": s["sirenAt"], "components": [
        {"type": "MeshRenderer", "mesh": "meshes/siren_bar",
         "sharedMaterials": ["materials/trim", "materials/siren_red", "materials/siren_blue"]},
        {"type": "NUVEK_VehicleUpgrade_Siren"},
        {"type": "SirenLightBar", "bar": "@Model/Siren_LightBar", "redLight": "@Model/Siren_LightBar/RedLight",
         "blueLight": "@Model/Siren_LightBar/BlueLight"}], "children": [
        {"name": "RedLight", "position": [-0.3, 0.3, 0], "components": [
            {"type": "Light", "lightType": "Point", "color": [1, 0.05, 0.05, 1], "intensity": 0, "range": 4}]},
        {"name": "BlueLight", "position": [0.3, 0.3, 0], "components": [
            {"type": "Light", "lightType": "Point", "color": [0.1, 0.25, 1, 1], "intensity": 0, "range": 4}]}]})
    for place in DECAL_PLACES:
        at = s["decals"][place]
        parts.append({"name": "Decal_" + place, "active": False, "position": at["position"],
                      "rotation": at["rotation"], "scale": at["scale"], "components": [
                          {"type": "MeshRenderer", "mesh": "meshes/flat_quad",
                           "sharedMaterials": ["materials/decal_none"], "castShadows": False},
                          {"type": "NUVEK_VehicleUpgrade_Decal"}]})
    return parts


def fuel_tank(s):
    """The fuel tank, an add-on of the holder."""
    return {"name": "FuelTank", "components": [{"type": "NUVEK_FuelTank", "fuelTankCapacity": s["fuelTank"],
                                                "fuelConsumption": 20, "stopEngine": True}]}


# The front bump's key. B is the look-back the camera holds (fixed in the driver's keys), so the
# bump, whose key is a setting of its own, goes on H.
BUMP_KEY = "h"


def gadgets(s):
    """The show-off gadgets on the root: the front bounce on the front wheel models and the front
    bump (key BUMP_KEY) at the front axle."""
    front = s["axles"][0]["name"]
    return [
        {"type": "FrontBounce", "frontLeftWheel": f"@Model/{front}_WheelCollider_L_Model",
         "frontRightWheel": f"@Model/{front}_WheelCollider_R_Model", "bounceHeight": 0.15, "bounceSpeed": 6},
        {"type": "CarFrontBump", "bumpKey": BUMP_KEY, "bumpForce": s["mass"] * 0.5, "frontAxle": f"@Axles/{front}"},
    ]


def vehicle(figures):
    # The vehicle's origin sits originHeight above the ground, inside the body, so that line casts
    # from the origin (camera occlusion) start clear of the road. Figures below are from the ground.
    s = dict(figures)
    oh = s["originHeight"]
    s["mountY"] = s["mountY"] - oh
    s["bodyCenter"] = [s["bodyCenter"][0], s["bodyCenter"][1] - oh, s["bodyCenter"][2]]
    s["com"] = [s["com"][0], s["com"][1] - oh, s["com"][2]]
    axles = []
    models = []
    for axle in s["axles"]:
        children = []
        for side, x in (("L", -s["track"] / 2), ("R", s["track"] / 2)):
            wname = f'{axle["name"]}_WheelCollider_{side}'
            children.append(wheel(wname, x, s["mountY"], axle["z"], s["radius"], s["spring"], s["damper"],
                                  s["travel"], s["wheelMass"], s["wheelMesh"], side == "R"))
            models.append(wheel_model(wname, x, s["radius"], axle["z"], s["wheelMesh"], side == "R"))
        axles.append({
            "name": axle["name"],
            "components": [{"type": "NUVEK_Axle",
                            "leftWheelCollider": f'@Axles/{axle["name"]}/{axle["name"]}_WheelCollider_L',
                            "rightWheelCollider": f'@Axles/{axle["name"]}/{axle["name"]}_WheelCollider_R',
                            "leftWheelModel": f'@Model/{axle["name"]}_WheelCollider_L_Model',
                            "rightWheelModel": f'@Model/{axle["name"]}_WheelCollider_R_Model',
                            "isSteer": axle["steer"], "isBrake": True,
                            "isPower": any(d["axle"] == axle["name"] for d in s["differentials"]), "isHandbrake": axle["handbrake"],
                            "brakeMultiplier": axle["brakeMultiplier"], "maxBrakeTorque": s["brakeTorque"],
                            "maxSteerAngle": s["steerAngle"], "antirollForce": s["antiroll"]}],
            "children": children,
        })
    differentials = []
    for i, d in enumerate(s["differentials"]):
        differentials.append({
            "name": "Differential" if i == 0 else f"Differential{i + 1}",
            "components": [{"type": "NUVEK_Differential", "differentialType": d["type"],
                            "finalDriveRatio": s["finalDrive"], "connectedAxle": f'@Axles/{d["axle"]}'}],
        })
    gearbox_calls = [{"target": "@" + d["name"], "component": "NUVEK_Differential", "method": "ReceiveOutput"}
                     for d in differentials]
    root = {
        "name": s["name"],
        "tag": "PlayerCar",
        "layer": "NUVEK_Vehicle",
        "components": [
            {"type": "Rigidbody", "mass": s["mass"], "drag": 0.01, "angularDrag": 0.1,
             "interpolation": "Interpolate"},
            {"type": "NUVEK_CarController"},
        ] + gadgets(s),
        "children": [
            {"name": "Body", "tag": "Player", "layer": "NUVEK_Vehicle",
             "components": [{"type": "BoxCollider", "center": s["bodyCenter"], "size": s["bodySize"],
                             "material": "materials/body"}]},
            {"name": "Engine", "components": [{
                "type": "NUVEK_Engine", "minEngineRPM": s["idleRPM"], "maxEngineRPM": s["maxRPM"],
                "maximumTorqueAsNM": s["torque"], "NMCurve": s["torqueCurve"],
                "engineInertia": s["engineInertia"], "engineFriction": 0.2, "engineRevLimiter": True,
                "turboCharged": s["turbo"], "turboChargerCoEfficient": s["turboFactor"],
                "outputEvent": {"calls": [{"target": "@Clutch", "component": "NUVEK_Clutch", "method": "ReceiveOutput"}]}}]},
            {"name": "Clutch", "components": [{
                "type": "NUVEK_Clutch", "clutchInertia": 0.15, "engageRPM": s["engageRPM"], "automaticClutch": True,
                "outputEvent": {"calls": [{"target": "@Gearbox", "component": "NUVEK_Gearbox", "method": "ReceiveOutput"}]}}]},
            {"name": "Gearbox", "components": [{
                "type": "NUVEK_Gearbox", "gearRatios": s["gears"], "transmissionType": "Automatic",
                "shiftUpRPM": s["shiftUp"], "shiftDownRPM": s["shiftDown"], "shiftingTime": 0.2, "shiftThreshold": 0.8,
                "outputEvent": {"calls": gearbox_calls}}]},
        ] + differentials + [
            {"name": "Axles", "components": [{"type": "NUVEK_Axles"}], "children": axles},
            {"name": "Inputs", "components": [{"type": "NUVEK_Input"}]},
            {"name": "Stability", "components": [{"type": "NUVEK_Stability", "TCSIntensity": s["tcsIntensity"]}]},
            {"name": "AeroDynamics", "components": [{"type": "NUVEK_AeroDynamics", "com": "@AeroDynamics/COM",
                                                     "downForce": s["downForce"], "airResistance": s["airResistance"],
                                                     "wheelResistance": s["wheelResistance"]}],
             "children": [{"name": "COM", "position": s["com"]}]},
            {"name": "Audio", "components": [audio_component(s)]},
            {"name": "Lights", "components": [{"type": "NUVEK_Lights"}]},
            customizer(s),
            body_parts.damage_object(s),
            # Tyre smoke and dust, from each ground's particle template.
            {"name": "Particles", "components": [{"type": "NUVEK_Particles"}]},
            exhaust(s, oh),
            {"name": "OtherAddons", "components": [{"type": "NUVEK_OtherAddons"}],
             "children": [
                 {"name": "NOS", "components": [{"type": "NUVEK_Nos"}]},
                 {"name": "Exhausts", "components": [{"type": "NUVEK_Exhausts"}]},
                 {"name": "Limiter", "components": [{"type": "NUVEK_Limiter",
                                                     "limitSpeedAtGear": [999] * len(s["gears"])}]},
                 fuel_tank(s),
             ] + ([make_trailer.truck_attacher(s["hitch"])] if "hitch" in s else [])},
            # View mounts of the player camera: the driver's eye and beside the front wheel.
            {"name": "HoodCamera", "position": [s["hoodCamera"][0], s["hoodCamera"][1] - oh, s["hoodCamera"][2]],
             "components": [{"type": "NUVEK_HoodCamera"}]},
            {"name": "WheelCamera", "position": [s["wheelCamera"][0], s["wheelCamera"][1] - oh, s["wheelCamera"][2]],
             "components": [{"type": "NUVEK_WheelCamera"}]},
            {"name": "Model", "position": [0, -oh, 0], "children": [
                {"name": "BodyMesh", "components": [{"type": "MeshRenderer", "mesh": s["bodyMesh"],
                                                     "sharedMaterials": [s["paint"], "materials/glass", "materials/trim"]}]},
            ] + models + lamps(s) + body_parts.panels(s) + cosmetic_parts(s)},
        ],
    }
    return root


# Figures checked with the headless scenarios (nuvek --headless --scenario NAME --vehicle sedan):
# 0-100 km/h about 10 s, 100-0 km/h about 46 m with ABS, about 1.05 g on the 40 m skidpad.
# The clutch takes up just above idle: engaging at 1600 RPM it let go again whenever first gear
# pulled the engine below that, up to 14 km/h. A road sedan carries no wings: no downforce.
SEDAN = {
    "name": "Sedan", "mass": 1400, "torque": 300, "idleRPM": 800, "maxRPM": 7000, "engageRPM": 1000,
    "torqueCurve": [[800, 0.72], [2500, 0.9], [4500, 1.0], [6200, 0.92], [7000, 0.8]],
    "engineInertia": 0.15, "turbo": False, "turboFactor": 1.75,
    "gears": [3.6, 2.19, 1.41, 1.12, 0.87, 0.69], "finalDrive": 3.9, "shiftUp": 6400, "shiftDown": 3000,
    "axles": [
        {"name": "NUVEK_Axle_Front", "z": 1.35, "steer": True, "handbrake": False, "brakeMultiplier": 1.0},
        {"name": "NUVEK_Axle_Rear", "z": -1.35, "steer": False, "handbrake": True, "brakeMultiplier": 0.65},
    ],
    "differentials": [{"axle": "NUVEK_Axle_Rear", "type": "Limited", "name": "Differential"}],
    "track": 1.56, "radius": 0.33, "mountY": 0.45, "travel": 0.22, "spring": 50000, "damper": 3800, "wheelMass": 22,
    "brakeTorque": 3600, "steerAngle": 38, "antiroll": 3500,
    "bodyCenter": [0, 0.82, 0], "bodySize": [1.76, 0.9, 4.5], "com": [0, 0.42, 0.1],
    "downForce": 0, "airResistance": 10, "wheelResistance": 30, "tcsIntensity": 1.0,
    "originHeight": 0.45,
    "hoodCamera": [-0.33, 1.22, -0.1], "wheelCamera": [1.02, 0.45, 0.6],
    # The head lamps sit in the nose below the bonnet's edge (0.65 m there), not on top of it.
    "headLamp": [0.52, 0.56, 2.28], "tailLamp": [0.66, 0.9, -2.28], "rearIndicator": [0.8, 0.71],
    "bodyMesh": "meshes/sedan_body", "wheelMesh": "meshes/sedan_wheel", "paint": "materials/paint_red",
    "fuelTank": 55,
    "spoilerAt": [0, 1.0, -1.8], "sirenAt": [0, 1.44, -0.25], "neonGlow": [2.8, 1, 6.0],
    "decals": {"Front": {"position": [0, 0.905, 1.6], "rotation": [8.8, 0, 0], "scale": [1.0, 1, 0.8]},
               "Back": {"position": [0, 1.008, -1.45], "rotation": [0, 0, 0], "scale": [1.0, 1, 0.5]},
               "Left": {"position": [-0.915, 0.62, 0.0], "rotation": [0, 0, 90], "scale": [0.34, 1, 2.2]},
               "Right": {"position": [0.915, 0.62, 0.0], "rotation": [0, 0, -90], "scale": [0.34, 1, 2.2]}},
    "exhaust": [0.45, 0.28, -2.3],
}

# A 4 t four-wheel-drive truck with a turbo diesel of about 210 kW: geared for 155 km/h at the
# rev limit in top gear, with the drag of a tall box. See the scenarios' figures in the report.
TRUCK = {
    "name": "Truck", "mass": 4000, "torque": 650, "idleRPM": 650, "maxRPM": 3600, "engageRPM": 1000,
    "torqueCurve": [[650, 0.7], [1400, 0.95], [2000, 1.0], [3000, 0.88], [3600, 0.72]],
    "engineInertia": 0.3, "turbo": True, "turboFactor": 1.35,
    "gears": [4.8, 2.9, 1.95, 1.4, 1.1, 0.9], "finalDrive": 4.7, "shiftUp": 3300, "shiftDown": 1500,
    "axles": [
        {"name": "NUVEK_Axle_Front", "z": 2.1, "steer": True, "handbrake": False, "brakeMultiplier": 1.0},
        {"name": "NUVEK_Axle_Rear", "z": -1.9, "steer": False, "handbrake": True, "brakeMultiplier": 0.8},
    ],
    "differentials": [
        {"axle": "NUVEK_Axle_Rear", "type": "Limited", "name": "Differential"},
        {"axle": "NUVEK_Axle_Front", "type": "Limited", "name": "Differential2"},
    ],
    "track": 1.9, "radius": 0.5, "mountY": 0.68, "travel": 0.3, "spring": 120000, "damper": 9000, "wheelMass": 60,
    "brakeTorque": 9000, "steerAngle": 34, "antiroll": 9000,
    "bodyCenter": [0, 1.6, 0], "bodySize": [2.3, 2.1, 6.3], "com": [0, 0.9, 0.3],
    "downForce": 0, "airResistance": 45, "wheelResistance": 60, "tcsIntensity": 0.5,
    "originHeight": 0.7,
    "hoodCamera": [-0.5, 2.3, 2.2], "wheelCamera": [1.3, 0.7, 1.2],
    "headLamp": [0.78, 1.15, 3.12], "tailLamp": [0.95, 1.0, -3.22], "rearIndicator": [0.96, 1.1],
    "bodyMesh": "meshes/truck_body", "wheelMesh": "meshes/truck_wheel", "paint": "materials/paint_blue",
    "fuelTank": 150,
    # The tow hitch behind the rear bumper, at the trailers' drawbar height (0.7 m above the ground).
    "hitch": [0, 0, -3.45],
    "spoilerAt": [0, 3.0, -3.05], "sirenAt": [0, 2.66, 1.8], "neonGlow": [3.2, 1, 7.6],
    "decals": {"Front": {"position": [0, 2.66, 1.9], "rotation": [0, 0, 0], "scale": [1.2, 1, 0.6]},
               "Back": {"position": [0, 1.95, -3.215], "rotation": [-90, 0, 0], "scale": [1.6, 1, 1.2]},
               "Left": {"position": [-1.215, 1.95, -1.0], "rotation": [0, 0, 90], "scale": [1.2, 1, 3.6]},
               "Right": {"position": [1.215, 1.95, -1.0], "rotation": [0, 0, -90], "scale": [1.2, 1, 3.6]}},
    "exhaust": [0.6, 0.45, -3.15],
}


def exhaust(s, oh):
    """The tail pipe: smoke while standing, a pop flame with its light on the overrun and with nitrous.
    The flame is a dense jet of stretched sprites about a metre long in saturated colours, so that
    it stands out by day on grey asphalt as well as glowing at night (additive sprites in pale
    colours wash out to white on a bright road)."""
    x, y, z = s["exhaust"]
    return {"name": "Exhaust", "position": [x, y - oh, z], "rotation": [0, 180, 0],
            "components": [{"type": "ParticleSystem", "preset": "Exhaust", "playOnAwake": False},
                           {"type": "NUVEK_Exhaust", "flame": "@Exhaust/Flame", "flameOnCutOff": True,
                            "minEmission": 5, "maxEmission": 20, "minSize": 0.15, "maxSize": 0.5,
                            "flameColor": [1.0, 0.3, 0.02, 0.3], "boostFlameColor": [0.03, 0.18, 1.0, 0.3]}],
            "children": [{"name": "Flame", "components": [
                {"type": "ParticleSystem", "preset": "Sparks", "playOnAwake": False, "blend": "Additive",
                 "shape": "Stretched", "stretch": 0.05, "rateOverTime": 320, "startSpeed": 7, "startSpeedRandom": 0.2,
                 "startSize": 0.24, "startSizeRandom": 0.2, "startLifetime": 0.15, "lifetimeRandom": 0.3,
                 "coneAngle": 4, "coneRadius": 0.03, "gravityModifier": 0, "drag": 0,
                 "endSizeMultiplier": 0.5, "endAlphaMultiplier": 0, "space": "Local"}],
                "children": [{"name": "FlameLight", "position": [0, 0, 0.3],
                              "components": [{"type": "Light", "lightType": "Point", "intensity": 0,
                                              "range": 4, "color": [1, 0.5, 0.2, 1]}]}]}]}


# ---- effects: body tilt, brake calipers, level of detail, wheel blur, police lights ----------------

# The body's lean in corners per vehicle (degrees at most, gain on the wheels' sideways slip): the
# coupé sits stiff on its springs and anti-roll bars, the truck and the pick-up roll like boxes on
# long travel. A handbrake slide on the Test Track slips the wheels about 0.2 sideways on average
# (the heavy truck less), which leans the coupé about 0.8 degrees, the sedan 1.5, the truck 2.3.
BODY_TILT = {"Sedan": (2.5, 3.5), "Coupe": (1.2, 2.0), "Police": (2.0, 3.0), "Pickup": (3.5, 5.5),
             "Truck": (4.5, 8.0)}
# m, the tyre widths of the wheel meshes (src/content), for the calipers on their faces.
WHEEL_WIDTH = {"meshes/sedan_wheel": 0.24, "meshes/truck_wheel": 0.34, "meshes/coupe_wheel": 0.26,
               "meshes/pickup_wheel": 0.3}
ANCHOR = "@OtherAddons/BodyTilt/NUVEK_BodyTilt_Anchor"


def tilted_part(part, anchor_at, model_y):
    """Lets one visible part of the body ride on the tilt anchor: a parent constraint on the part's
    own object (its path in the template stays as it is), its offset the part's pose seen from the
    anchor, which sits unturned at the centre of mass."""
    x, y, z = part.get("position", [0, 0, 0])
    ax, ay, az = anchor_at
    offset = [round(x - ax, 4), round(y + model_y - ay, 4), round(z - az, 4)]
    part["components"] = part.get("components", []) + [
        {"type": "ParentConstraint", "sources": [{"sourceTransform": ANCHOR, "weight": 1}],
         "constraintActive": True, "translationOffsets": [offset],
         "rotationOffsets": [part.get("rotation", [0, 0, 0])]},
        {"type": "NUVEK_ParentConst", "parentConstraint": "@Model/" + part["name"]}]


def body_tilt(root, s):
    """The tilt add-on with its anchor at the centre of mass, and the body's visible parts wired to
    it. The wheels place themselves and the detachable panels hang on joints of the physics body,
    so neither follows the anchor."""
    oh = s["originHeight"]
    anchor_at = [s["com"][0], s["com"][1] - oh, s["com"][2]]
    most, gain = BODY_TILT[s["name"]]
    find_node(root, "OtherAddons")["children"].append(
        {"name": "BodyTilt", "components": [{"type": "NUVEK_BodyTilt", "maxTiltAngle": most, "tiltMultiplier": gain}],
         "children": [{"name": "NUVEK_BodyTilt_Anchor", "position": anchor_at,
                       "components": [{"type": "NUVEK_BodyTilt_Anchor"}]}]})
    for part in find_node(root, "Model")["children"]:
        kinds = {c["type"] for c in part.get("components", [])}
        if part["name"].endswith("_Model") or "Rigidbody" in kinds:
            continue
        tilted_part(part, anchor_at, -oh)


def calipers(root, s):
    """A red brake caliper on the outer face of every wheel, behind the hub, where it shows on the
    rim (the wheels are solid discs). It rides on the wheel's pivot (NUVEK_Caliper), which sits half
    the suspension travel above the wheel's centre, so it is placed that much lower."""
    r, travel = s["radius"], s["travel"]
    face = WHEEL_WIDTH.get(s["wheelMesh"], 0.24) * 0.52 + 0.008
    for axle in find_node(root, "Axles")["children"]:
        for wheel in axle["children"]:
            side = -1 if wheel["name"].endswith("_L") else 1
            path = "@Axles/" + axle["name"] + "/" + wheel["name"]
            wheel.setdefault("children", []).append(
                {"name": "Caliper_" + wheel["name"], "layer": "Default",
                 "position": [round(side * face, 4), round(-0.5 * travel, 4), round(-0.42 * r, 4)],
                 "scale": [0.016, round(0.36 * r, 4), round(0.13 * r, 4)],
                 "components": [{"type": "MeshRenderer", "mesh": "meshes/box", "sharedMaterials": ["materials/caliper"],
                                 "castShadows": False},
                                {"type": "NUVEK_Caliper", "wheelCollider": path}]})


def police_lights(root, s):
    """The police car's flashers ride on its siren bar: the bar's own red and blue lamps and the
    grille's flashers flash in the police pattern whenever the bar is fitted (the siren manager
    shows and hides it), bright enough to light the road at night, and the bar's lenses glow with
    them."""
    bar = find_node(root, "Siren_LightBar")
    holder = find_node(root, "PoliceLights")
    if not bar or not holder:
        return
    root["children"].remove(holder)
    police = next(c for c in holder["components"] if c["type"] == "NUVEK_PoliceLights")
    # The bar's lenses and lamps now follow the police pattern, not the bar's own alternation.
    bar["components"] = [c for c in bar["components"] if c["type"] != "SirenLightBar"]
    for light in bar["children"]:
        for c in light["components"]:
            if c["type"] == "Light":
                c["range"] = 14
    police.update({"sirenMode": "On", "flashIntensity": 3.0,
                   "redLights": ["@Model/Siren_LightBar/RedLight"] + police.get("redLights", []),
                   "blueLights": ["@Model/Siren_LightBar/BlueLight"] + police.get("blueLights", []),
                   "lensRenderer": "@Model/Siren_LightBar", "redLensSlot": 1, "blueLensSlot": 2})
    bar["components"].append(police)


def add_effects(root, s):
    """The vehicle's visual effects beyond its lamps and exhaust."""
    body_tilt(root, s)
    calipers(root, s)
    root["children"].append({"name": "LOD", "components": [{"type": "NUVEK_Lod", "lodFactor": 0.8}]})
    find_node(root, "OtherAddons")["children"].append(
        {"name": "WheelBlur", "components": [{"type": "NUVEK_WheelBlur"}]})
    police_lights(root, s)


def garage_player(s):
    """The garage's ownership key of the vehicle (QOB_Player): "Player_" and the vehicle's name."""
    return {"type": "QOB_Player", "vehicleSaveName": "Player_" + s["name"]}


# The garage's other vehicles (tools/vehiclegen/garage_vehicles.py).
from garage_vehicles import GARAGE_VEHICLES  # noqa: E402


def main():
    os.makedirs(OUT, exist_ok=True)
    for figures in (SEDAN, TRUCK) + GARAGE_VEHICLES:
        path = os.path.join(OUT, figures["name"] + ".json")
        root = vehicle(figures)
        root["components"].append(garage_player(figures))
        if "finish" in figures:
            figures["finish"](root, figures)
        add_effects(root, figures)
        with open(path, "w") as f:
            json.dump(root, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
