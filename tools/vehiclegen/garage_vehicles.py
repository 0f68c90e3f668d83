"""The vehicles the garage sells besides the sedan and the truck: figure dicts in the shape of
SEDAN and TRUCK in make_vehicles.py, which writes their templates.

A figure dict may carry "panels" (a function of the figures giving the Model's detachable panels,
see body_parts.py) and "finish" (a function that edits the written template, for parts only that
vehicle has). Figures checked with the headless scenarios (nuvek --headless --scenario accel
--vehicle coupe|police|pickup), reported in the commit that set them.
"""
import body_parts
from body_parts import BUMPER_LOOSE, BUMPER_STRENGTH, LIMITED, joint, panel

LOOSE_BUMPER = (LIMITED,) * 6


def bumpers(mesh, size, front_at, rear_at, mass):
    """A front and a rear bumper of one mesh (the rear one turned round)."""
    hold = joint([0, 0, 0], [1, 0, 0], LOOSE_BUMPER, linear=0.04, low_x=-8, high_x=8, y=8, z=8)
    return [panel("Bumper_F", "Bumper_F", mesh, "materials/trim", front_at, mass, [0, 0, 0], size, dict(hold),
                  strength=BUMPER_STRENGTH, loose_point=BUMPER_LOOSE),
            panel("Bumper_R", "Bumper_R", mesh, "materials/trim", rear_at, mass, [0, 0, 0], size, dict(hold),
                  rotation=(0, 180, 0), strength=BUMPER_STRENGTH, loose_point=BUMPER_LOOSE)]


def coupe_panels(s):
    return bumpers("meshes/sedan_bumper", [1.72, 0.2, 0.18], (0, 0.34, 2.17), (0, 0.36, -2.17), 7)


def pickup_panels(s):
    return bumpers("meshes/truck_bumper", [2.2, 0.3, 0.2], (0, 0.78, 2.7), (0, 0.8, -2.68), 22)


def police_panels(s):
    """The police saloon keeps the sedan's lower body, so the sedan's bonnet, boot, doors and bumpers fit."""
    return body_parts.sedan_panels(s["paint"])


def find(node, name):
    if node.get("name") == name:
        return node
    for child in node.get("children", []):
        hit = find(child, name)
        if hit:
            return hit
    return None


def police_finish(root, s):
    """The light bar is fitted from the start (the siren manager's first record holds it), and the
    grille carries the red and blue flashers that NUVEK_PoliceLights runs while the siren is on."""
    find(root, "Siren_LightBar")["active"] = True
    for c in find(root, "Sirens")["components"]:
        c["sirenIndex"] = 0
    model = find(root, "Model")
    flashers = []
    for colour, x, material, rgb in (("Red", -0.22, "materials/siren_red", [1, 0.05, 0.05, 1]),
                                     ("Blue", 0.22, "materials/siren_blue", [0.1, 0.25, 1, 1])):
        flashers.append({"name": "Flasher_" + colour, "position": [x, 0.6, 2.3],
                         "components": [
                             {"type": "MeshRenderer", "mesh": "meshes/lamp_small", "sharedMaterials": [material],
                              "castShadows": False},
                             {"type": "Light", "lightType": "Point", "color": rgb, "intensity": 0, "range": 6}]})
    model["children"] += flashers
    root["children"].append({"name": "PoliceLights", "components": [
        {"type": "NUVEK_PoliceLights", "redLights": ["@Model/Flasher_Red"], "blueLights": ["@Model/Flasher_Blue"]}]})


# A light two-door coupé: 250 kg lighter than the sedan with more torque and a higher rev limit,
# sitting 7 cm lower on stiffer springs, dampers and anti-roll bars, with a little downforce.
COUPE = {
    "name": "Coupe", "mass": 1150, "torque": 340, "idleRPM": 900, "maxRPM": 7800, "engageRPM": 1100,
    "torqueCurve": [[900, 0.7], [3000, 0.88], [5500, 1.0], [7000, 0.95], [7800, 0.82]],
    "engineInertia": 0.12, "turbo": False, "turboFactor": 1.75,
    "gears": [3.4, 2.2, 1.6, 1.25, 1.0, 0.82], "finalDrive": 3.9, "shiftUp": 7300, "shiftDown": 3600,
    "axles": [
        {"name": "NUVEK_Axle_Front", "z": 1.3, "steer": True, "handbrake": False, "brakeMultiplier": 1.0},
        {"name": "NUVEK_Axle_Rear", "z": -1.28, "steer": False, "handbrake": True, "brakeMultiplier": 0.7},
    ],
    "differentials": [{"axle": "NUVEK_Axle_Rear", "type": "Limited", "name": "Differential"}],
    "track": 1.58, "radius": 0.32, "mountY": 0.38, "travel": 0.16, "spring": 72000, "damper": 5400, "wheelMass": 20,
    "brakeTorque": 3600, "steerAngle": 36, "antiroll": 6500,
    "bodyCenter": [0, 0.68, 0], "bodySize": [1.8, 0.8, 4.25], "com": [0, 0.34, 0.05],
    "downForce": 5, "airResistance": 8, "wheelResistance": 28, "tcsIntensity": 1.0,
    "originHeight": 0.38,
    "hoodCamera": [-0.33, 1.04, -0.35], "wheelCamera": [1.0, 0.38, 0.6],
    "headLamp": [0.58, 0.5, 2.14], "tailLamp": [0.62, 0.57, -2.13], "rearIndicator": [0.76, 0.5],
    "bodyMesh": "meshes/coupe_body", "wheelMesh": "meshes/coupe_wheel", "paint": "materials/paint_yellow",
    "fuelTank": 50,
    "spoilerAt": [0, 0.83, -1.85], "sirenAt": [0, 1.27, -0.55], "neonGlow": [2.7, 1, 5.6],
    "decals": {"Front": {"position": [0, 0.715, 1.6], "rotation": [6.3, 0, 0], "scale": [0.9, 1, 0.7]},
               "Back": {"position": [0, 0.825, -1.78], "rotation": [0, 0, 0], "scale": [0.9, 1, 0.36]},
               "Left": {"position": [-0.93, 0.5, 0.0], "rotation": [0, 0, 90], "scale": [0.26, 1, 2.0]},
               "Right": {"position": [0.93, 0.5, 0.0], "rotation": [0, 0, -90], "scale": [0.26, 1, 2.0]}},
    "exhaust": [0.42, 0.26, -2.16],
    "panels": coupe_panels,
}

# The police saloon: the sedan's size with a stronger engine, heavier and more firmly sprung,
# geared a little longer for pursuit speed.
POLICE = {
    "name": "Police", "mass": 1650, "torque": 390, "idleRPM": 750, "maxRPM": 6500, "engageRPM": 1000,
    "torqueCurve": [[750, 0.75], [2200, 0.92], [4000, 1.0], [5600, 0.93], [6500, 0.8]],
    "engineInertia": 0.17, "turbo": False, "turboFactor": 1.75,
    "gears": [3.5, 2.14, 1.4, 1.1, 0.86, 0.68], "finalDrive": 3.6, "shiftUp": 6000, "shiftDown": 2800,
    "axles": [
        {"name": "NUVEK_Axle_Front", "z": 1.35, "steer": True, "handbrake": False, "brakeMultiplier": 1.0},
        {"name": "NUVEK_Axle_Rear", "z": -1.35, "steer": False, "handbrake": True, "brakeMultiplier": 0.65},
    ],
    "differentials": [{"axle": "NUVEK_Axle_Rear", "type": "Limited", "name": "Differential"}],
    "track": 1.58, "radius": 0.33, "mountY": 0.45, "travel": 0.2, "spring": 60000, "damper": 4600, "wheelMass": 22,
    "brakeTorque": 4200, "steerAngle": 37, "antiroll": 5000,
    "bodyCenter": [0, 0.85, 0], "bodySize": [1.78, 0.95, 4.6], "com": [0, 0.44, 0.1],
    "downForce": 0, "airResistance": 11, "wheelResistance": 30, "tcsIntensity": 1.0,
    "originHeight": 0.45,
    "hoodCamera": [-0.33, 1.26, -0.1], "wheelCamera": [1.02, 0.45, 0.6],
    "headLamp": [0.52, 0.56, 2.28], "tailLamp": [0.66, 0.9, -2.28], "rearIndicator": [0.8, 0.71],
    "bodyMesh": "meshes/police_body", "wheelMesh": "meshes/sedan_wheel", "paint": "materials/paint_white",
    "fuelTank": 70,
    "spoilerAt": [0, 1.0, -1.8], "sirenAt": [0, 1.52, -0.15], "neonGlow": [2.8, 1, 6.0],
    "decals": {"Front": {"position": [0, 0.905, 1.6], "rotation": [8.8, 0, 0], "scale": [1.0, 1, 0.8]},
               "Back": {"position": [0, 1.008, -1.45], "rotation": [0, 0, 0], "scale": [1.0, 1, 0.5]},
               "Left": {"position": [-0.915, 0.62, 0.0], "rotation": [0, 0, 90], "scale": [0.34, 1, 2.2]},
               "Right": {"position": [0.915, 0.62, 0.0], "rotation": [0, 0, -90], "scale": [0.34, 1, 2.2]}},
    "exhaust": [0.45, 0.28, -2.3],
    "panels": police_panels,
    "finish": police_finish,
}

# A four-wheel-drive pick-up: a turbo diesel of about 180 kW in a 2.3 t body on long-travel
# springs and big tyres, geared for the rough and for about 170 km/h.
PICKUP = {
    "name": "Pickup", "mass": 2300, "torque": 480, "idleRPM": 700, "maxRPM": 4800, "engageRPM": 1000,
    "torqueCurve": [[700, 0.72], [1600, 0.95], [2400, 1.0], [3800, 0.9], [4800, 0.72]],
    "engineInertia": 0.24, "turbo": True, "turboFactor": 1.3,
    "gears": [4.2, 2.5, 1.65, 1.25, 1.0, 0.8], "finalDrive": 4.1, "shiftUp": 4400, "shiftDown": 1900,
    "axles": [
        {"name": "NUVEK_Axle_Front", "z": 1.62, "steer": True, "handbrake": False, "brakeMultiplier": 1.0},
        {"name": "NUVEK_Axle_Rear", "z": -1.6, "steer": False, "handbrake": True, "brakeMultiplier": 0.75},
    ],
    "differentials": [
        {"axle": "NUVEK_Axle_Rear", "type": "Limited", "name": "Differential"},
        {"axle": "NUVEK_Axle_Front", "type": "Limited", "name": "Differential2"},
    ],
    "track": 1.76, "radius": 0.42, "mountY": 0.62, "travel": 0.3, "spring": 80000, "damper": 6500, "wheelMass": 40,
    "brakeTorque": 6000, "steerAngle": 36, "antiroll": 6000,
    "bodyCenter": [0, 1.32, -0.05], "bodySize": [2.0, 1.3, 5.3], "com": [0, 0.8, 0.2],
    "downForce": 0, "airResistance": 28, "wheelResistance": 45, "tcsIntensity": 0.7,
    "originHeight": 0.62,
    "hoodCamera": [-0.42, 1.85, 0.95], "wheelCamera": [1.18, 0.62, 1.0],
    "headLamp": [0.7, 1.08, 2.6], "tailLamp": [0.86, 1.25, -2.63], "rearIndicator": [0.9, 1.08],
    "bodyMesh": "meshes/pickup_body", "wheelMesh": "meshes/pickup_wheel", "paint": "materials/paint_green",
    "fuelTank": 90,
    "spoilerAt": [0, 2.03, 0.55], "sirenAt": [0, 2.03, 1.0], "neonGlow": [3.0, 1, 6.4],
    "decals": {"Front": {"position": [0, 1.41, 2.0], "rotation": [1.6, 0, 0], "scale": [1.1, 1, 0.7]},
               "Back": {"position": [0, 1.15, -2.605], "rotation": [-90, 0, 0], "scale": [1.4, 1, 0.5]},
               "Left": {"position": [-0.985, 0.95, -1.1], "rotation": [0, 0, 90], "scale": [0.3, 1, 2.6]},
               "Right": {"position": [0.985, 0.95, -1.1], "rotation": [0, 0, -90], "scale": [0.3, 1, 2.6]}},
    "exhaust": [0.6, 0.5, -2.6],
    "panels": pickup_panels,
}

GARAGE_VEHICLES = (COUPE, POLICE, PICKUP)
