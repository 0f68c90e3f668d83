#!/usr/bin/env python3
"""Writes the gameplay scene resources/scenes/Harbour.json.

The ground, roads and buildings are made in code at load (src/content/HarbourGround, HarbourProps,
with the places in HarbourLayout); this script puts the scene's objects on them: the spawner of the player's vehicle,
the trailers waiting at the depot with their delivery jobs and destinations, the job zones, the gas
station, the customization pad, the cameras and the canvases. Everything it places stands on flat
ground (height 0): the depot, the yards, the avenues away from the yard lane's hill.
Run it after changing a place here and commit the JSON it writes.
"""
import os
import sys

import scene_file

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "scenes", "Harbour.json")

NUVEK_VEHICLE_LAYER = 8
# The chase camera looks over towed trailers (on the vehicle layer) instead of jumping in front of them.
OCCLUSION_MASK = -1 & ~(1 << NUVEK_VEHICLE_LAYER)

TRAILER_Y = 1.25   # m, a parked trailer's origin above the ground (on its wheels and legs)
TRUCK_Y = 1.0

# Trailers at the depot (x, z, heading) with their destinations and rewards.
JOBS = [
    {"name": "A", "at": (-30, -160, 0), "goal": "Warehouse Gate", "reward": 200},
    {"name": "B", "at": (-48, -150, 0), "goal": "Quay Berth", "reward": 200},
    {"name": "C", "at": (-66, -150, 0), "goal": "North Yard", "reward": 200},
]
DESTINATIONS = {"Warehouse Gate": (-30, 70), "Quay Berth": (150, -182), "North Yard": (-85, 150)}
ZONES = [
    {"name": "Job Zone Avenue", "at": (0, 80), "heading": 0, "reward": 500},
    {"name": "Job Zone Quay", "at": (200, -200), "heading": 90, "reward": 500},
]
# The player's vehicle starts in front of trailer A, facing away from it: a truck is ready to back onto it.
TRUCK_START = (-30, -146.5, 0)


def ref(path):
    return "@" + path


def label(name, y, size=26, anchor="UpperCenter", x=0, pivot=(0.5, 1), anchors=(0.5, 1), width=420):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": list(anchors), "anchorMax": list(anchors), "pivot": list(pivot),
         "anchoredPosition": [x, y], "sizeDelta": [width, 36]},
        {"type": "Text", "text": "", "fontSize": size, "color": [1, 0.97, 0.85, 1], "alignment": anchor}]}


def destination(name, x, z):
    # A glowing disc as wide as the delivery radius, and a red pole to find it from afar.
    return {"name": name, "position": [x, 0, z], "children": [
        {"name": "Glow", "position": [0, 0.08, 0], "scale": [20, 1, 20],
         "components": [{"type": "MeshRenderer", "mesh": "meshes/flat_quad",
                         "sharedMaterials": ["materials/teleport_glow"], "castShadows": False}]},
        {"name": "Pole", "position": [0, 0, 0],
         "components": [{"type": "MeshRenderer", "mesh": "meshes/canopy_pillar",
                         "sharedMaterials": ["materials/station_red"]}]},
    ]}


def job_zone(z):
    x, zz = z["at"]
    return {"name": z["name"], "position": [x, 1.5, zz], "rotation": [0, z["heading"], 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [12, 3, 6]},
        {"type": "JobTrigger", "jobReward": z["reward"]}],
        "children": [
            {"name": "Glow", "position": [0, -1.42, 0], "scale": [12, 1, 6],
             "components": [{"type": "MeshRenderer", "mesh": "meshes/flat_quad",
                             "sharedMaterials": ["materials/teleport_glow"], "castShadows": False}]},
            {"name": "Ring", "position": [0, 1.1, 0], "scale": [2.2, 1.3, 1],
             "components": [{"type": "MeshRenderer", "mesh": "meshes/teleport_ring",
                             "sharedMaterials": ["materials/teleport_ring"]}]},
        ]}


def gas_station(x, z):
    pillars = [{"name": f"Pillar {i}", "position": [px, 0, pz],
                "components": [{"type": "MeshRenderer", "mesh": "meshes/canopy_pillar",
                                "sharedMaterials": ["materials/station_white"]}]}
               for i, (px, pz) in enumerate([(-4, -5.5), (4, -5.5), (-4, 5.5), (4, 5.5)])]
    pumps = []
    for i, px in enumerate((-2.2, 2.2)):
        pumps.append({"name": f"Island {i}", "position": [px, 0, 0],
                      "components": [{"type": "MeshRenderer", "mesh": "meshes/pump_island",
                                      "sharedMaterials": ["materials/concrete"]}],
                      "children": [{"name": "Pump", "position": [0, 0.18, 0],
                                    "components": [{"type": "MeshRenderer", "mesh": "meshes/fuel_pump",
                                                    "sharedMaterials": ["materials/station_red", "materials/pump_display",
                                                                        "materials/station_white"]}]}]})
    return {"name": "Gas Station", "position": [x, 0, z], "children": [
        {"name": "Zone", "position": [0, 1.5, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [12, 3, 14]},
                        {"type": "NUVEK_GasStation", "refillSpeed": 1}]},
        {"name": "Roof", "position": [0, 4.8, 0],
         "components": [{"type": "MeshRenderer", "mesh": "meshes/canopy_roof",
                         "sharedMaterials": ["materials/station_white", "materials/station_red"]}]},
    ] + pillars + pumps}


def customization_pad(x, z):
    return {"name": "Customization Station", "position": [x, 0, z], "children": [
        {"name": "Pad", "position": [0, 0.07, 0], "scale": [10, 1, 10],
         "components": [{"type": "MeshRenderer", "mesh": "meshes/flat_quad",
                         "sharedMaterials": ["materials/pad_markings"], "castShadows": False}]},
        {"name": "Zone", "position": [0, 1.5, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 8]},
                        {"type": "NUVEK_CustomizationStation"}]},
    ]}


def touch_area(name, role, x_min, x_max):
    # A faint panel over one side of the screen that a finger drags on in the first-person view.
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [x_min, 0], "anchorMax": [x_max, 0.8], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 1, 0.04], "raycastTarget": True},
        {"type": "FPPTouchArea", "areaRole": role}]}


def first_person_rig(x, z):
    # The walker waits beside the truck's start, hidden until F: a capsule with the camera at eye
    # height; the camera carries the touch areas of the view (walk on the left half, look on the
    # right), so they are there exactly while the view is.
    touch = {"name": "FPP Touch Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortOrder": 2},
        {"type": "RectTransform"}],
        "children": [touch_area("Walk Area", "Walk", 0, 0.5), touch_area("Look Area", "Look", 0.5, 1)]}
    return [
        {"name": "FPP Controller", "active": False, "position": [x, 0.05, z], "rotation": [0, 70, 0], "components": [
            {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "PlayerMovement", "moveSpeed": 5, "mouseSensitivity": 2,
             "playerCamera": "@FPP Controller/FPP Camera"}],
         "children": [{"name": "FPP Camera", "position": [0, 1.65, 0], "components": [
             {"type": "Camera", "fieldOfView": 65, "nearClipPlane": 0.05, "farClipPlane": 900, "isMain": True},
             {"type": "AudioListener"}], "children": [touch]}]},
        {"name": "NUVEK_FPPManager", "components": [
            {"type": "NUVEK_FPPManager", "fppCamera": "@FPP Controller/FPP Camera",
             "fppController": "@FPP Controller", "enableAtStart": False}]},
    ]


def scene():
    trailers = [{"name": "Trailer " + j["name"], "template": "vehicles/Trailer",
                 "position": [j["at"][0], TRAILER_Y, j["at"][1]], "rotation": [0, j["at"][2], 0]} for j in JOBS]
    jobs = [{"name": "Delivery " + j["name"], "components": [
        {"type": "TrailerJob", "trailer": ref("Depot Trailers/Trailer " + j["name"]),
         "destination": ref("Destinations/" + j["goal"]), "reward": j["reward"], "completionDistance": 10,
         "distanceText": ref("Job Canvas/Distance " + j["name"])}]} for j in JOBS]
    # The money sits left of the driving screen's top-right buttons (options, camera, lights, hazard;
    # 280 px wide), level with them, clear of the distance labels at the top centre.
    labels = [label("Money", -16, 30, "UpperRight", -292, (1, 1), (1, 1), width=150)]
    labels += [label("Distance " + j["name"], -14 - 34 * i) for i, j in enumerate(JOBS)]
    tx, tz, th = TRUCK_START
    return {"name": "Harbour", "objects": [
        {"name": "Environment", "components": [{"type": "SceneLighting", "night": False, "fogStart": 250,
                                                "fogEnd": 900}]},
        {"name": "Sun", "rotation": [42, -60, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": [1.0, 0.95, 0.86, 1], "intensity": 1.2,
             "shadows": True}]},
        {"name": "Ground", "components": [{"type": "HarbourGround"}]},
        {"name": "Props", "components": [{"type": "HarbourProps"}]},
        {"name": "NUVEK_SceneManager", "components": [{"type": "NUVEK_SceneManager"}]},
        {"name": "MoneyManager", "components": [{"type": "MoneyManager", "money": 0}]},
        {"name": "JobManager", "components": [{"type": "JobManager"}]},
        # The vehicle chosen in the garage starts here, in front of trailer A; a vehicle already at
        # the wheel when the scene starts keeps it.
        {"name": "Player Spawn", "position": [tx, TRUCK_Y, tz], "rotation": [0, th, 0], "components": [
            {"type": "QOB_Spawner", "spawnTime": "Start", "isNight": False, "delayedTime": 0,
             "preventSpawnIfPlayerExists": True, "autoLoadCustomization": True, "keepPlayerAlreadyThere": True}]},
        {"name": "Depot Trailers", "children": trailers},
        {"name": "Destinations", "children": [destination(n, x, z) for n, (x, z) in DESTINATIONS.items()]},
        {"name": "Jobs", "children": jobs},
        {"name": "Job Zones", "children": [job_zone(z) for z in ZONES]},
        gas_station(32, -45),
        customization_pad(28, 43),
        {"name": "Player Camera", "position": [tx, 4.0, tz + 10], "components": [
            {"type": "NUVEK_Camera", "pivot": "@Player Camera/Pivot", "actualCamera": "@Player Camera/Pivot/Camera",
             "occlusionLayerMask": OCCLUSION_MASK}],
         "children": [{"name": "Pivot", "children": [{"name": "Camera", "components": [
             {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 900, "isMain": True},
             {"type": "AudioListener"}]}]}]},
        {"name": "NUVEK_FixedCamera", "position": [-20, 3.0, -100], "components": [
            {"type": "NUVEK_FixedCamera", "maxDistance": 50, "minimumFOV": 20, "maximumFOV": 60}]},
        {"name": "NUVEK_CinematicCamera", "components": [
            {"type": "NUVEK_CinematicCamera", "pivot": "@NUVEK_CinematicCamera/Pivot"}],
         "children": [{"name": "Pivot", "position": [0, 1.2, 0],
                       "components": [{"type": "NUVEK_FOVForCinematicCamera", "FOV": 30}]}]},
        *first_person_rig(tx - 5, tz - 2),
        {"name": "Driving Canvas", "template": "ui/DrivingCanvas"},
        {"name": "Job Canvas", "components": [
            {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
             "safeMargins": [20, 8, 20, 8], "sortOrder": 1},
            {"type": "RectTransform"},
            {"type": "MoneyUI", "moneyText": "@Job Canvas/Money"}], "children": labels},
    ]}


def main():
    return scene_file.write(OUT, scene())


if __name__ == "__main__":
    sys.exit(main())
