#!/usr/bin/env python3
"""Writes the scene resources/scenes/Car Selection.json: the vehicle-selection screen where the
money earned on the road (the "R" account) unlocks vehicles.

An open quay in day light with a round platform; NUVEK_CarSelectionExample spawns every selectable
vehicle on it and shows one at a time. The showroom camera circles the platform (a drag turns it);
the chase camera stands by unseen until a vehicle is taken. The canvas has the money and vehicle
labels, the browse buttons and the select button; selecting drives on to the Harbour. The scene brings its own money account for a first visit; when the player comes from a
scene that already holds one, that account is kept and this one removes itself.
Run it after changing a figure here and commit the JSON it writes.
"""
import os
import sys

import scene_file

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "scenes", "Car Selection.json")

# The widget helpers of the driving screen's generator lay the canvas out the same way.
sys.path.insert(0, os.path.join(HERE, "..", "uigen"))
from make_driving_canvas import image, rect, text  # noqa: E402

# The selectable vehicles in index order, each with its price in road money (deliveries pay 200,
# job zones 500). Index 0 is unlocked without a purchase.
VEHICLES = [("vehicles/Sedan", 0), ("vehicles/Coupe", 1000), ("vehicles/Truck", 2500),
            ("vehicles/Pickup", 2000), ("vehicles/Police", 3500)]
NEXT_SCENE = "Harbour"

PLATFORM_RADIUS = 5.0   # m
PLATFORM_TOP = 0.3      # m above the quay
SPAWN_Y = PLATFORM_TOP + 1.2  # m, the vehicles settle onto the platform from just above it

SELECTION = "Car Selection"
CANVAS = "Selection Canvas"
PANEL = [0.06, 0.07, 0.1, 0.82]
BUTTON = [0.12, 0.14, 0.2, 0.95]
ACCENT = [0.2, 0.62, 1.0, 1]
GOLD = [1.0, 0.8, 0.3, 1]
WHITE = [0.95, 0.96, 0.98, 1]


def ref(path):
    return "@" + path


def node(name, *components, children=None, **extra):
    n = {"name": name, "components": list(components)}
    if children:
        n["children"] = children
    n.update(extra)
    return n


def button(name, caption, pos, size, method, anchor, color=BUTTON, font=30):
    call = {"target": ref(SELECTION), "component": "NUVEK_CarSelectionExample", "method": method}
    return node(name, rect(pos, size, anchor), image("rounded", color, True, imageType="Sliced"),
                {"type": "Button", "onClick": {"calls": [call]},
                 "colors": {"highlightedColor": [0.85, 0.92, 1, 1], "disabledColor": [0.5, 0.5, 0.5, 0.45]}},
                children=[node("Label", rect(size=size), text(caption, font, WHITE))])


def canvas():
    money = node("Money Panel", rect((-24, -20), (330, 56), (1, 1), (1, 1)),
                 image("rounded", PANEL, imageType="Sliced"),
                 children=[node("Money", rect(size=(310, 56)), text("", 26, GOLD, "MiddleRight"))])
    info = node("Info Panel", rect((0, -20), (420, 96), (0.5, 1), (0.5, 1)),
                image("rounded", PANEL, imageType="Sliced"),
                children=[node("Car Info", rect(size=(440, 90)), text("", 28, WHITE))])
    # Behind everything else: drags over the free screen turn the showroom camera.
    drag = node("Drag Area", rect(stretch=True, size=(0, 0)), image("white", [0, 0, 0, 0], True), {"type": "QOB_UI_Drag"})
    title = node("Title", rect((24, -20), (420, 56), (0, 1), (0, 1)),
                 text("CHOOSE YOUR CAR", 34, WHITE, "MiddleLeft"))
    return node(CANVAS, {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
                         "safeMargins": [20, 8, 20, 8]}, {"type": "RectTransform"},
                children=[drag, title, money, info,
                          button("Previous", "<", (70, 0), (80, 110), "PreviousVehicle", (0, 0.5), font=48),
                          button("Next", ">", (-70, 0), (80, 110), "NextVehicle", (1, 0.5), font=48),
                          button("Select", "SELECT", (0, 44), (260, 64), "SelectVehicle", (0.5, 0), ACCENT)])


def platform():
    return node("Platform", {"type": "BoxCollider", "center": [0, PLATFORM_TOP / 2, 0],
                             "size": [PLATFORM_RADIUS * 1.6, PLATFORM_TOP, PLATFORM_RADIUS * 1.6]},
                children=[
                    node("Disc", {"type": "MeshRenderer", "mesh": "meshes/turntable_disc",
                                  "sharedMaterials": ["materials/garage_turntable"]},
                         # The disc mesh stands on its side (its axis along x): turned upright.
                         position=[0, PLATFORM_TOP / 2, 0], rotation=[0, 0, 90],
                         scale=[PLATFORM_TOP, PLATFORM_RADIUS * 2, PLATFORM_RADIUS * 2]),
                    node("Ring", {"type": "MeshRenderer", "mesh": "meshes/flat_quad",
                                  "sharedMaterials": ["materials/teleport_glow"], "castShadows": False},
                         position=[0, PLATFORM_TOP + 0.02, 0], scale=[PLATFORM_RADIUS * 1.5, 1, PLATFORM_RADIUS * 1.5]),
                ])


def scenery():
    # A few containers behind the platform give the quay a sense of place and scale.
    boxes = [("container_blue", (-9, 1.3, -12), 8), ("container_orange", (-1, 1.3, -13), -4),
             ("container_red", (8, 1.3, -11), 12), ("container_green", (-1, 3.9, -13), -4)]
    return [node(f"Container {i}", {"type": "MeshRenderer", "mesh": "meshes/box",
                                     "sharedMaterials": ["materials/" + m]},
                 position=list(at), rotation=[0, yaw, 0], scale=[6.1, 2.6, 2.44])
            for i, (m, at, yaw) in enumerate(boxes)]


def scene():
    return {"name": "Car Selection", "objects": [
        node("Environment", {"type": "SceneLighting", "night": False, "fogStart": 80, "fogEnd": 400}),
        node("Sun", {"type": "Light", "lightType": "Directional", "color": [1.0, 0.95, 0.86, 1], "intensity": 1.2,
                     "shadows": True}, rotation=[48, -35, 0]),
        node("Quay", {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [200, 1, 200]},
             children=[node("Mesh", {"type": "MeshRenderer", "mesh": "meshes/box",
                                     "sharedMaterials": ["materials/concrete"]},
                            position=[0, -0.5, 0], scale=[200, 1, 200])]),
        platform(),
        *scenery(),
        node("Spawn Point", position=[0, SPAWN_Y, 0], rotation=[0, 150, 0]),
        node("NUVEK_SceneManager", {"type": "NUVEK_SceneManager"}),
        node("MoneyManager", {"type": "MoneyManager", "money": 0}),
        node("Showroom Camera", {"type": "Camera", "fieldOfView": 35, "nearClipPlane": 0.1, "farClipPlane": 400,
                                 "isMain": True}, {"type": "AudioListener"},
             {"type": "QOB_Camera_Orbit", "target": ref("Spawn Point"), "distance": 11, "xSpeed": 150, "ySpeed": 100,
              "orbitSpeed": 0.05, "yMinLimit": 8, "yMaxLimit": 40, "offset": [0, -0.6, 0]},
             position=[0, 3, -11], rotation=[12, 0, 0]),
        # The chase camera of the taken vehicle: it follows the shown one, unseen until then.
        node("Player Camera", {"type": "NUVEK_Camera", "pivot": ref("Player Camera/Pivot"),
                               "actualCamera": ref("Player Camera/Pivot/Camera"), "isRendering": False},
             position=[0, 3.0, -9],
             children=[node("Pivot", children=[node("Camera", {
                 "type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 600, "depth": 1})])]),
        node(SELECTION, {"type": "NUVEK_CarSelectionExample",
                         "selectableVehicles": [v for v, _ in VEHICLES],
                         "spawnPoint": ref("Spawn Point"),
                         "carPrices": [p for _, p in VEHICLES],
                         "carInfoText": ref(CANVAS + "/Info Panel/Car Info"),
                         "playerMoneyText": ref(CANVAS + "/Money Panel/Money"),
                         "nextScene": NEXT_SCENE}),
        canvas(),
    ]}


def main():
    return scene_file.write(OUT, scene())


if __name__ == "__main__":
    sys.exit(main())
