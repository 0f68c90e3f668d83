#!/usr/bin/env python3
"""Writes resources/ui/TelemetryPanel.json, the debug panel of the player vehicle's live values
(shown when the settings' useTelemetry is on): a column of the vehicle's values on the left and a
block of four rows per wheel beside it, on a dark translucent panel at the top left of the screen.
Layout units are a 1280x720 screen scaled by height (see make_driving_canvas.py).

Edit the figures here and rerun: python3 tools/uigen/make_telemetry_panel.py
"""
import json
import os

PANEL = [0.03, 0.04, 0.06, 0.72]
TEXT = [0.93, 0.95, 0.98, 1]
HEAD = [0.3, 0.75, 1.0, 1]
FONT = 12
LINE = 15

VEHICLE = ["ABS", "ESP", "TCS", "wheelSpeed", "physicalSpeed", "engineRPM", "gear", "finalTorque", "controllable",
           "throttle_P", "steer_P", "brake_P", "handbrake_P", "clutch_P",
           "throttle_V", "steer_V", "brake_V", "handbrake_V", "clutch_V"]
WHEEL = ["wheelName", "RPM_Wheel", "Torque_Wheel", "Brake_Wheel", "Force_Wheel", "Angle_Wheel", "Sideways_Wheel",
         "Forward_Wheel", "GroundHit_Wheel"]
VEHICLE_W, WHEEL_W, PAD = 230, 190, 10


def label(name, y, width, color=TEXT):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [0, -y], "sizeDelta": [width, LINE]},
        {"type": "Text", "text": "", "fontSize": FONT, "color": color, "alignment": "MiddleLeft"}]}


def column(name, x, y, width, names, title):
    children = [label("Title", 0, width, HEAD)]
    children[0]["components"][1]["text"] = title
    children += [label(n, LINE * (i + 1) + 2, width) for i, n in enumerate(names)]
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [x, -y], "sizeDelta": [width, LINE * (len(names) + 1)]}], "children": children}


def panel():
    wheel_h = LINE * (len(WHEEL) + 1) + PAD
    height = max(LINE * (len(VEHICLE) + 1), 2 * wheel_h) + 2 * PAD
    width = VEHICLE_W + 2 * WHEEL_W + 2 * PAD
    children = [column("Vehicle", PAD, PAD, VEHICLE_W, VEHICLE, "VEHICLE")]
    for i in range(4):
        children.append(column(f"Wheel {i}", PAD + VEHICLE_W + (i % 2) * WHEEL_W, PAD + (i // 2) * wheel_h,
                               WHEEL_W, WHEEL, f"WHEEL {i}"))
    return {"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [12, -80], "sizeDelta": [width, height]},
        {"type": "Image", "sprite": "rounded", "color": PANEL, "raycastTarget": False, "imageType": "Sliced"}],
        "children": children}


def canvas():
    telemetry = {"type": "NUVEK_Telemetry", "wheelInfos": [
        {k: f"@Panel/Wheel {i}/{k}" for k in WHEEL} for i in range(4)]}
    telemetry.update({k: f"@Panel/Vehicle/{k}" for k in VEHICLE})
    return {"name": "Telemetry Canvas",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
                            "safeMargins": [20, 8, 20, 8], "sortOrder": 10}, {"type": "RectTransform"}, telemetry],
            "children": [panel()]}


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "resources", "ui", "TelemetryPanel.json")
    with open(out, "w") as f:
        json.dump(canvas(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, root))
