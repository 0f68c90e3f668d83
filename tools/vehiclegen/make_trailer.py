#!/usr/bin/env python3
"""Writes the box trailer's template resources/vehicles/Trailer.json, and gives make_vehicles.py the
towing vehicles' coupling (truck_attacher).

The trailer is a tandem-axle box trailer with a drawbar: its nose rests on the towing vehicle's hitch
while coupled and on two support legs while parked. Its frame: origin 1.2 m above the ground in the
middle of the box's width, +z towards the drawbar; the hitch (the joint's anchor and the coupling
trigger) at the drawbar's tip, 0.7 m above the ground. Run it after changing a figure here and commit
the JSON it writes.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "vehicles")

# The coupling trigger of trucks and trailers. Both the same size: a box a hand wide would have the
# player reverse to within 10 cm; half a metre couples when the hitch is where a driver can see it.
TRIGGER_SIZE = [0.5, 1.0, 0.5]

TRAILER = {
    "name": "Trailer", "mass": 1000,
    "hitch": [0, -0.5, 3.7],
    "com": [0, -0.15, -0.55],
    # Tandem axle just behind the load's middle: about a tenth of the weight rests on the hitch.
    "axles": [-0.25, -1.45], "track": 2.05, "radius": 0.45, "mountY": -0.58, "travel": 0.25,
    "spring": 45000, "damper": 3600, "wheelMass": 30,
    "body": {"center": [0, 0.75, -0.4], "size": [2.4, 1.9, 6.0]},
    "legs": {"center": [0, -0.7, 2.2], "size": [1.9, 1.0, 0.35]},
    "rearZ": -3.43, "lampY": -0.12,
    # The drawbar's joint: the hitch holds it in place; it turns freely about the vertical up to a
    # right angle either side, pitches over crests and dips and rolls a little with the road.
    "yawLimit": 90, "rollLimit": 8, "pitchLimit": 35,
}


def wheel(name, x, s):
    return {
        "name": name, "position": [x, s["mountY"], 0], "layer": "NUVEK_WheelCollider",
        "components": [
            {"type": "WheelCollider", "radius": s["radius"], "mass": s["wheelMass"],
             "suspensionDistance": s["travel"], "wheelDampingRate": 1.0,
             "suspensionSpring": {"spring": s["spring"], "damper": s["damper"], "targetPosition": 0.3},
             "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8,
                                 "asymptoteValue": 0.5, "stiffness": 1.0},
             "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1.0, "asymptoteSlip": 0.5,
                                  "asymptoteValue": 0.75, "stiffness": 1.0}},
        ],
    }


def lamp(name, kind, mesh, material, x, s, light, emissive):
    return {
        "name": name, "position": [x, s["lampY"], s["rearZ"]], "rotation": [0, 180, 0],
        "components": [
            {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material], "castShadows": False},
            {"type": "Light", "lightType": "Point", "color": emissive, "intensity": 0.0, "range": light[1]},
            {"type": "NUVEK_TrailerLamp", "lightType": kind, "intensity": light[0],
             "emissiveRenderer": "@Lamps/" + name, "emissiveColor": emissive},
        ],
    }


def lamps(s):
    red, amber, white = [1, 0.05, 0.03, 1], [1, 0.55, 0.05, 1], [1, 1, 1, 1]
    out = []
    for side, sx in (("L", -1), ("R", 1)):
        out.append(lamp("BrakeLight_" + side, "Brakelight", "meshes/lamp_tail", "materials/lamp_brake",
                        sx * 0.95, s, (1.0, 4), red))
        out.append(lamp("TailLight_" + side, "Taillight", "meshes/lamp_small", "materials/lamp_brake",
                        sx * 0.7, s, (0.5, 2.5), [0.8, 0.03, 0.02, 1]))
        out.append(lamp("ReverseLight_" + side, "Reverselight", "meshes/lamp_small", "materials/lamp_reverse",
                        sx * 0.52, s, (0.8, 5), white))
        kind = "IndicatorLeftLight" if side == "L" else "IndicatorRightLight"
        out.append(lamp("Indicator_" + side, kind, "meshes/lamp_small", "materials/lamp_indicator",
                        sx * 1.12, s, (1.0, 3), amber))
    return out


def trailer(s):
    wheels, models, pairs = [], [], []
    for i, z in enumerate(s["axles"]):
        for side, x in (("L", -s["track"] / 2), ("R", s["track"] / 2)):
            name = f"Wheel{i + 1}_{side}"
            w = wheel(name, x, s)
            w["position"][2] = z
            wheels.append(w)
            models.append({"name": name, "position": [x, s["mountY"] - 0.15, z],
                           "scale": [-1 if side == "R" else 1, 1, 1],
                           "components": [{"type": "MeshRenderer", "mesh": "meshes/trailer_wheel",
                                           "sharedMaterials": ["materials/tyre", "materials/rim"]}]})
            pairs.append({"wheelCollider": "@Wheel Colliders/" + name, "wheelModel": "@Wheel Models/" + name})
    return {
        "name": s["name"],
        "layer": "NUVEK_Vehicle",
        "components": [
            {"type": "Rigidbody", "mass": s["mass"], "drag": 0.01, "angularDrag": 0.1,
             "interpolation": "Interpolate"},
            {"type": "ConfigurableJoint", "anchor": s["hitch"], "axis": [0, 1, 0], "secondaryAxis": [0, 0, 1],
             "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
             "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
             "lowAngularXLimit": -s["yawLimit"], "highAngularXLimit": s["yawLimit"],
             "angularYLimit": s["rollLimit"], "angularZLimit": s["pitchLimit"]},
            {"type": "NUVEK_TruckTrailer", "trailerWheels": pairs, "COM": "@COM", "legs": "@Legs",
             "attacher": "@NUVEK_TrailerAttacher"},
        ],
        "children": [
            {"name": "Body", "layer": "NUVEK_Vehicle",
             "components": [{"type": "BoxCollider", "center": s["body"]["center"], "size": s["body"]["size"],
                             "material": "materials/body"}]},
            {"name": "COM", "position": s["com"]},
            {"name": "Wheel Models", "children": models},
            {"name": "Wheel Colliders", "children": wheels},
            {"name": "NUVEK_TrailerAttacher", "position": s["hitch"], "layer": "Ignore Raycast",
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": TRIGGER_SIZE},
                            {"type": "NUVEK_TrailerAttacher", "trigger": "@NUVEK_TrailerAttacher"}]},
            {"name": "Legs", "layer": "NUVEK_Vehicle",
             "components": [{"type": "MeshRenderer", "mesh": "meshes/trailer_legs", "sharedMaterials": ["materials/trim"]},
                            {"type": "BoxCollider", "center": s["legs"]["center"], "size": s["legs"]["size"],
                             "material": "materials/body"}]},
            {"name": "Model", "components": [{"type": "MeshRenderer", "mesh": "meshes/trailer_body",
                                              "sharedMaterials": ["materials/paint_white", "materials/trim"]}]},
            {"name": "Lamps", "children": lamps(s)},
        ],
    }


def truck_attacher(hitch):
    """The towing vehicle's coupling trigger at `hitch` (vehicle frame), a direct child of the
    add-on holder, with a short tow bar from the rear bumper to it."""
    return {"name": "TrailerAttacher", "position": hitch, "layer": "Ignore Raycast",
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": TRIGGER_SIZE},
                           {"type": "NUVEK_TrailerAttacher", "trigger": "@OtherAddons/TrailerAttacher"}],
            "children": [{"name": "TowBar", "position": [0, 0, 0.2], "scale": [0.16, 0.14, 0.5],
                          "components": [{"type": "MeshRenderer", "mesh": "meshes/box",
                                          "sharedMaterials": ["materials/trim"]}]}]}


def main():
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, TRAILER["name"] + ".json")
    with open(path, "w") as f:
        json.dump(trailer(TRAILER), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
