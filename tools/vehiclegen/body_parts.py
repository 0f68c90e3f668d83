"""The vehicles' damage set: the damage component and the body panels that come off in a crash.

Each panel is a child of Model with its own light body held to the vehicle's body by a locked,
one-way configurable joint (NUVEK_DetachablePart); the joint's authored motions are how the panel
hangs once it is loose (a bonnet lifts on its hinge, a door swings, a bumper sags). While a panel is
whole the game switches its body, collider and joint off and it rides on Model as a plain child, so
an undamaged car costs the physics one body. Meshes come from
src/content/VehicleBodyParts.cpp. A right-hand door is the left one's mesh drawn at scale x = -1 on a
child, so the panel's own object (and its collider) stays unmirrored.
"""

LOCKED, LIMITED = "Locked", "Limited"
# Bumpers are plastic on clips: a blow at about 50 km/h loosens one, one at 100 km/h tears it off
# (each unit of impact takes 5 of strength; the crash scenario reports what came off).
BUMPER_STRENGTH, BUMPER_LOOSE = 30, 20


def joint(anchor, axis, motions, linear=0.0, low_x=0.0, high_x=0.0, y=0.0, z=0.0):
    """A configurable joint to the vehicle root's body; motions: x, y, z, angular x, y, z."""
    mx, my, mz, ax, ay, az = motions
    return {"type": "ConfigurableJoint", "connectedBody": "@", "connectedMassScale": 0, "anchor": anchor,
            "axis": axis, "xMotion": mx, "yMotion": my, "zMotion": mz,
            "angularXMotion": ax, "angularYMotion": ay, "angularZMotion": az,
            "linearLimit": linear, "lowAngularXLimit": low_x, "highAngularXLimit": high_x,
            "angularYLimit": y, "angularZLimit": z,
            "projectionMode": "PositionAndRotation", "projectionDistance": 0, "projectionAngle": 0}


def panel(name, kind, mesh, material, position, mass, box_center, box_size, joint_node, mirrored=False,
          rotation=(0, 0, 0), strength=100, loose_point=50, swing=None):
    drawn = {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material]}
    node = {
        "name": name,
        "layer": "NUVEK_DetachablePart",
        "position": list(position),
        "rotation": list(rotation),
        "components": [
            {"type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 0.5, "interpolation": "Interpolate"},
            {"type": "BoxCollider", "center": box_center, "size": box_size, "material": "materials/body"},
            joint_node,
            {"type": "NUVEK_DetachablePart", "partType": kind, "strength": strength, "loosePoint": loose_point},
        ],
    }
    if swing:
        # A door the player can swing open (DoorController): its drawn panel hangs on a hinge at the
        # door's front edge; the collider and the joint stay shut, it is a show-off.
        hinge_x, angle = swing
        drawn_node = {"name": name + "_Panel", "layer": "NUVEK_DetachablePart", "position": [-hinge_x, 0, 0],
                      "components": [drawn]}
        if mirrored:
            drawn_node["scale"] = [-1, 1, 1]
        node["children"] = [{"name": name + "_Hinge", "layer": "NUVEK_DetachablePart", "position": [hinge_x, 0, 0],
                             "components": [{"type": "DoorController", "openAngle": angle, "openSpeed": 3}],
                             "children": [drawn_node]}]
    elif mirrored:
        node["children"] = [{"name": name + "_Panel", "layer": "NUVEK_DetachablePart", "scale": [-1, 1, 1],
                             "components": [drawn]}]
    else:
        node["components"].insert(0, drawn)
    return node


def sedan_panels(paint):
    loose_hood = (LOCKED, LOCKED, LOCKED, LIMITED, LOCKED, LOCKED)
    loose_door = (LOCKED, LOCKED, LOCKED, LOCKED, LIMITED, LOCKED)
    loose_bumper = (LIMITED, LIMITED, LIMITED, LIMITED, LIMITED, LIMITED)
    out = [
        panel("Hood", "Hood", "meshes/sedan_hood", paint, (0, 0.974, 1.05), 15,
              [0, -0.05, 0.55], [1.48, 0.08, 1.1], joint([0, 0, 0], [1, 0, 0], loose_hood, low_x=-50)),
        panel("Trunk", "Trunk", "meshes/sedan_trunk", paint, (0, 1.0, -1.2), 12,
              [0, -0.05, -0.47], [1.48, 0.08, 0.95], joint([0, 0, 0], [1, 0, 0], loose_hood, high_x=50)),
        panel("Bumper_F", "Bumper_F", "meshes/sedan_bumper", "materials/trim", (0, 0.42, 2.33), 8,
              [0, 0, 0], [1.72, 0.2, 0.18], joint([0, 0, 0], [1, 0, 0], loose_bumper, linear=0.04, low_x=-8,
                                                   high_x=8, y=8, z=8), strength=BUMPER_STRENGTH, loose_point=BUMPER_LOOSE),
        panel("Bumper_R", "Bumper_R", "meshes/sedan_bumper", "materials/trim", (0, 0.42, -2.33), 8,
              [0, 0, 0], [1.72, 0.2, 0.18], joint([0, 0, 0], [1, 0, 0], loose_bumper, linear=0.04, low_x=-8,
                                                   high_x=8, y=8, z=8), rotation=(0, 180, 0),
              strength=BUMPER_STRENGTH, loose_point=BUMPER_LOOSE),
    ]
    for door, mesh, z, length in (("Front", "meshes/sedan_door_front", 0.98, 1.06),
                                  ("Rear", "meshes/sedan_door_rear", -0.1, 1.02)):
        for side, sx in (("L", -1), ("R", 1)):
            out.append(panel(f"Door_{door}_{side}", "Door", mesh, paint, (0, 0.68, z), 20,
                             [sx * 0.9, 0, -length / 2], [0.06, 0.55, length],
                             joint([sx * 0.9, 0, 0], [0, 1, 0], loose_door, y=60), mirrored=side == "R",
                             swing=(sx * 0.9, -sx * 65)))
    return out


def truck_panels(paint):
    loose_door = (LOCKED, LOCKED, LOCKED, LOCKED, LIMITED, LOCKED)
    loose_bumper = (LIMITED, LIMITED, LIMITED, LIMITED, LIMITED, LIMITED)
    out = [panel("Bumper_F", "Bumper_F", "meshes/truck_bumper", "materials/trim", (0, 0.7, 3.15), 25,
                 [0, 0, 0], [2.2, 0.3, 0.2], joint([0, 0, 0], [1, 0, 0], loose_bumper, linear=0.05, low_x=-8,
                                                  high_x=8, y=8, z=8), strength=BUMPER_STRENGTH, loose_point=BUMPER_LOOSE)]
    for side, sx in (("L", -1), ("R", 1)):
        out.append(panel(f"Door_{side}", "Door", "meshes/truck_door", paint, (0, 1.6, 2.4), 30,
                         [sx * 1.1, 0, -0.425], [0.06, 1.45, 0.85],
                         joint([sx * 1.1, 0, 0], [0, 1, 0], loose_door, y=70), mirrored=side == "R",
                         swing=(sx * 1.1, -sx * 70)))
    return out


def panels(s):
    """Model children: the vehicle's detachable panels (a figure dict may bring its own)."""
    if "panels" in s:
        return s["panels"](s)
    return sedan_panels(s["paint"]) if s["name"] == "Sedan" else truck_panels(s["paint"])


def damage_object(s):
    """The root child that carries the damage component; its record is stored as <name>_DamageData."""
    return {"name": "Damage", "components": [{"type": "NUVEK_Damage", "saveName": s["name"],
                                              "recalculateNormals": True, "recalculateBounds": True}]}
