#!/usr/bin/env python3
"""Writes resources/ui/DrivingCanvas.json, the driving screen of the gameplay scenes: the
dashboard cluster (engine-speed dial with needle, speed, engine speed and gear readouts, lamps,
nitrous and fuel gauges), the dashboard buttons, the gear buttons and D-N-R-P selector, and the
options panel with the settings dropdowns. Layout units are a 1280x720 screen scaled by height,
so everything must fit 960 units across (4:3) and still look right at 1600 (20:9).

Edit the figures here and rerun: python3 tools/uigen/make_driving_canvas.py
"""
import json
import math
import os

DARK = [0.04, 0.05, 0.07, 0.82]
PANEL = [0.07, 0.08, 0.11, 0.94]
EDGE = [0.45, 0.52, 0.62, 0.9]
TEXT = [0.93, 0.95, 0.98, 1]
DIM = [0.62, 0.68, 0.76, 1]
ACCENT = [0.3, 0.75, 1.0, 1]
OFF = [0, 0, 0, 0.2]  # a lamp that is off (the manager sets this too)

# The needle turns -0.0245 degrees per rpm from its rest angle; 10000 rpm spans 245 degrees,
# centred on straight up.
REST = 122.5
PER_1000 = 24.5


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    r = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}
    if stretch:
        r.update(anchorMin=[0, 0], anchorMax=[1, 1])
    else:
        r.update(anchorMin=list(anchor), anchorMax=list(anchor))
    return r


def image(sprite="white", color=TEXT, raycast=False, **kw):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    c.update(kw)
    return c


def text(s, size=20, color=TEXT, align="MiddleCenter"):
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}


def node(name, *components, children=None, rotation=None, active=True):
    n = {"name": name, "components": list(components)}
    if children:
        n["children"] = children
    if rotation is not None:
        n["rotation"] = [0, 0, rotation]
    if not active:
        n["active"] = False
    return n


def label(name, s, pos, size, font, color=TEXT, align="MiddleCenter", anchor=(0.5, 0.5)):
    return node(name, rect(pos, size, anchor), text(s, font, color, align))


def ring_gauge(name, pos, fill_color, caption):
    """A round gauge: dark face, dim full ring, the filled ring (fill amount 0..1 from the top, clockwise)."""
    return node(name, rect(pos, (92, 92), (0.5, 0)), children=[
        node("Face", rect(size=(92, 92)), image("circle", DARK)),
        node("Track", rect(size=(84, 84)), image("ring", [1, 1, 1, 0.12])),
        node("Fill", rect(size=(84, 84)), image("ring", fill_color, imageType="Filled", fillMethod="Radial360",
                                                 fillOrigin=2, fillClockwise=True, fillAmount=0)),
        label("Caption", caption, (0, 0), (80, 30), 17, DIM),
    ])


def tacho():
    R = 115
    kids = [
        node("Glow", rect(size=(262, 262)), image("glow", [0.2, 0.55, 1.0, 0.22])),
        node("Face", rect(size=(2 * R, 2 * R)), image("circle", DARK)),
        node("Rim", rect(size=(2 * R, 2 * R)), image("ringThin", EDGE)),
        # The dial's band, from 0 to 10000 rpm, and its red zone from 7000.
        node("Band", rect(size=(2 * R - 14, 2 * R - 14)),
             image("ringThin", [0.3, 0.75, 1, 0.45], imageType="Filled", fillMethod="Radial360", fillOrigin=0,
                   fillAmount=round(10 * PER_1000 / 360, 4)), rotation=(90 + REST) - 270),
        node("Red Zone", rect(size=(2 * R - 14, 2 * R - 14)),
             image("ring", [1, 0.2, 0.12, 0.75], imageType="Filled", fillMethod="Radial360", fillOrigin=0,
                   fillAmount=round(3 * PER_1000 / 360, 4)), rotation=(90 + REST - 7 * PER_1000) - 270),
    ]
    for k in range(0, 21):
        major = k % 2 == 0
        angle = REST - PER_1000 * k / 2
        h = 16 if major else 9
        w = 4 if major else 2
        inner = R - 9 - h
        kids.append(node(f"Tick {k}", rect((0, 0), (w, h), pivot=(0.5, -inner / h)),
                         image("white", TEXT if major else DIM), rotation=round(angle, 3)))
        if major:
            a = math.radians(90 + angle)
            kids.append(label(f"Mark {k // 2}", str(k // 2), (round(70 * math.cos(a), 2), round(70 * math.sin(a), 2)),
                              (36, 24), 18, TEXT))
    kids += [
        # Label sizes are chosen to share font atlases (12 px would bake one of its own) and the
        # unit keeps clear of the speed's line box, so the dial's texts draw in few calls.
        label("Unit", "x1000 rpm", (0, 40), (120, 20), 13, DIM),
        label("Speed", "0", (0, -52), (150, 50), 46, TEXT),
        label("Km/h", "km/h", (0, -90), (80, 20), 14, DIM),
        node("Needle", rect((0, 0), (12, 104), pivot=(0.5, 0.1)), image("needle", [1, 0.32, 0.2, 1]), rotation=REST),
        node("Hub", rect(size=(24, 24)), image("knob", [0.35, 0.38, 0.44, 1])),
    ]
    return node("Tacho", rect((0, 128), (2 * R, 2 * R), (0.5, 0)), children=kids)


def backdrop(color):
    """A dark cover over the whole screen, safe margins included, that takes the pointers from
    everything below it while a panel is open."""
    r = rect(stretch=True, size=(0, 0))
    r["fullScreen"] = True
    return node("Backdrop", r, image("white", color, raycast=True))


def lamp_badge(name, caption):
    return node(name, rect(size=(58, 30)), image("badgeAmber", OFF, imageType="Sliced"),
                children=[label("Caption", caption, (0, 0), (58, 30), 16, [0.05, 0.05, 0.05, 0.9])])


def lamp_icon(name, sprite):
    return node(name, rect(size=(34, 34)), image(sprite, OFF, preserveAspect=True))


def round_button(name, pos, anchor, components, icon=None, caption=None, size=(60, 60), on=None):
    kids = [node("Back", rect(size=size), image("rounded", [0.06, 0.07, 0.1, 0.78], imageType="Sliced", raycast=True)),
            node("Edge", rect(size=size), image("roundedOutline", [1, 1, 1, 0.28], imageType="Sliced"))]
    if on:
        kids.append(node("On", rect(size=size), image("roundedOutline", ACCENT, imageType="Sliced"), active=False))
    if icon:
        kids.append(node("Icon", rect(size=(size[0] * 0.55, size[1] * 0.55)), image(icon[0], icon[1], preserveAspect=True),
                         rotation=icon[2] if len(icon) > 2 else None))
    if caption:
        kids.append(label("Caption", caption, (0, 0), size, 17, TEXT))
    return node(name, rect(pos, size, anchor), *components, children=kids)


def dash_button(button_type, with_on=False):
    c = {"type": "NUVEK_UI_DashboardButton", "buttonType": button_type}
    return c


def dropdown_row(name, caption, options, widget):
    return node(name, rect(size=(600, 52)), children=[
        label("Label", caption, (-160, 0), (260, 44), 22, DIM, "MiddleLeft"),
        node("Dropdown", rect((140, 0), (300, 46)),
             image("rounded", [0.14, 0.16, 0.21, 1], imageType="Sliced", raycast=True),
             {"type": "Dropdown", "options": options, "itemHeight": 42, "itemFontSize": 20,
              "captionText": f"@Settings/Panel/Rows/{name}/Dropdown/Caption",
              "onValueChanged": {"calls": [{"target": f"@Settings/Panel/Rows/{name}/Dropdown",
                                            "component": widget[0], "method": widget[1]}]}},
             {"type": widget[0]},
             children=[label("Caption", options[0], (-12, 0), (260, 44), 20, TEXT, "MiddleLeft"),
                       node("Caret", rect((128, 0), (20, 20)), image("caret", DIM))]),
    ])


def touch_button(name, pos, anchor, size, caption=None, icon=None, color=(0.06, 0.07, 0.1, 0.62)):
    """A pressable touch control: a button (for its interactable state and tint) and its touch value."""
    kids = [node("Edge", rect(size=size), image("roundedOutline", [1, 1, 1, 0.35], imageType="Sliced"))]
    if icon:
        kids.append(node("Icon", rect(size=(size[0] * 0.5, size[0] * 0.5)), image(icon, TEXT, preserveAspect=True)))
    if caption:
        kids.append(label("Caption", caption, (0, 0), size, 20, TEXT))
    return node(name, rect(pos, size, anchor), image("rounded", list(color), imageType="Sliced", raycast=True),
                {"type": "Button"}, {"type": "NUVEK_UIController"}, children=kids)


def mobile_controls():
    """Touch controls, bottom corners: steering on the left (buttons, wheel or joystick by the
    controller type), pedals, handbrake and nitrous on the right, and the camera drag area behind."""
    m = "@Mobile Controllers/"
    return node("Mobile Controllers", rect(stretch=True, size=(0, 0)), active=False, children=[
        # Behind everything: a finger dragged over the free screen orbits the camera.
        node("Camera Drag", rect(stretch=True, size=(0, 0)), image("white", [0, 0, 0, 0], raycast=True),
             {"type": "NUVEK_UI_Drag"}),
        touch_button("Left", (80, 90), (0, 0), (120, 120), icon="arrowLeft"),
        touch_button("Right", (212, 90), (0, 0), (120, 120), icon="arrowRight"),
        node("Steering Wheel", rect((140, 130), (220, 220), (0, 0)), image("wheel", [1, 1, 1, 0.85], raycast=True),
             {"type": "CanvasGroup"}, {"type": "EventTrigger"}, {"type": "NUVEK_UI_SteeringWheelController"}),
        node("Joystick", rect((130, 120), (200, 200), (0, 0)), image("circle", [0.06, 0.07, 0.1, 0.55], raycast=True),
             {"type": "NUVEK_UI_Joystick", "backgroundSprite": m + "Joystick", "handleSprite": m + "Joystick/Knob"},
             children=[node("Ring", rect(size=(200, 200)), image("ringThin", [1, 1, 1, 0.35])),
                       node("Knob", rect(size=(84, 84)), image("knob", [0.3, 0.75, 1, 0.85]))]),
        touch_button("Throttle", (-70, 100), (1, 0), (110, 170), caption="GAS", color=(0.06, 0.2, 0.1, 0.62)),
        touch_button("Brake", (-196, 80), (1, 0), (110, 130), caption="BRAKE", color=(0.25, 0.06, 0.05, 0.62)),
        touch_button("Handbrake", (-196, 200), (1, 0), (110, 80), caption="HAND"),
        touch_button("Nitrous", (-70, 240), (1, 0), (110, 80), caption="NOS", color=(0.18, 0.1, 0.3, 0.62)),
    ])


def mobile_bridge():
    m = "@Mobile Controllers/"
    return {"type": "NUVEK_MobileInputs", "mobileCanvas": "@Mobile Controllers",
            "throttle": m + "Throttle", "brake": m + "Brake", "left": m + "Left", "right": m + "Right",
            "ebrake": m + "Handbrake", "nos": m + "Nitrous", "steeringWheel": m + "Steering Wheel",
            "joystick": m + "Joystick"}


# The rows of the rebinding panel: (action, binding path or composite name) from the action collection.
REBIND_ROWS = [("Vehicle/Throttle", "<Keyboard>/w"), ("Vehicle/Brake", "<Keyboard>/s"), ("Vehicle/Steering", "AD"),
               ("Vehicle/Handbrake", "<Keyboard>/space"), ("Vehicle/Nitrous", "<Keyboard>/leftAlt"),
               ("Vehicle/Clutch", "<Keyboard>/x"), ("Vehicle/ShiftUp", "<Keyboard>/leftShift"),
               ("Vehicle/ShiftDown", "<Keyboard>/leftCtrl"), ("Vehicle/GearReverse", "<Keyboard>/backspace"),
               ("Vehicle/StartEngine", "<Keyboard>/i"), ("Vehicle/LowBeamLights", "<Keyboard>/l"),
               ("Vehicle/HighBeamLights", "<Keyboard>/k"), ("Vehicle/LeftIndicator", "<Keyboard>/q"),
               ("Vehicle/RightIndicator", "<Keyboard>/e"), ("Vehicle/HazardLights", "<Keyboard>/z"),
               ("Vehicle/TrailerDetach", "<Keyboard>/t"), ("Camera/ChangeCamera", "<Keyboard>/c"),
               ("Camera/LookBack", "<Keyboard>/b"), ("Other/Record", "<Keyboard>/r"), ("Other/Replay", "<Keyboard>/p")]


def binding_ids(root):
    with open(os.path.join(root, "resources", "NUVEK_InputActions.json")) as f:
        doc = json.load(f)
    ids = {}
    collection = doc.get("inputActions", doc)
    for m in collection["maps"]:
        for a in m["actions"]:
            for b in a["bindings"]:
                ids[(m["name"] + "/" + a["name"], b.get("path") or b.get("name"))] = b["id"]
    return ids


def rebind_panel(root):
    ids = binding_ids(root)
    base = "@Settings/Rebind Inputs/Panel/Columns/"
    columns, names = [], []
    for c in range(2):
        rows = []
        for i, (action, path) in enumerate(REBIND_ROWS[c * 10:(c + 1) * 10]):
            name = f"Row {c * 10 + i}"
            at = f"{base}Column {c}/{name}"
            names.append(at)
            rows.append(node(name, rect(size=(400, 40)), image("rounded", [0.14, 0.16, 0.21, 1], imageType="Sliced", raycast=True),
                             {"type": "Button", "onClick": {"calls": [{"target": at, "component": "NUVEK_UI_RebindInput",
                                                                        "method": "StartInteractiveRebind"}]}},
                             {"type": "NUVEK_UI_RebindInput", "m_Action": action, "m_BindingId": ids[(action, path)],
                              "m_ActionLabel": at + "/Action", "m_BindingText": at + "/Binding",
                              "m_RebindOverlay": at + "/Waiting", "m_RebindText": at + "/Waiting/Prompt"},
                             children=[label("Action", "", (-90, 0), (200, 36), 18, DIM, "MiddleLeft"),
                                       label("Binding", "", (110, 0), (160, 36), 19, TEXT, "MiddleRight"),
                                       node("Waiting", rect(size=(400, 40)), image("rounded", [0.3, 0.75, 1, 0.95], imageType="Sliced"),
                                            active=False, children=[label("Prompt", "", (0, 0), (390, 36), 17, [0.02, 0.03, 0.05, 1])])]))
        columns.append(node(f"Column {c}", rect(((c - 0.5) * 420, 0), (400, 480)),
                            {"type": "VerticalLayoutGroup", "spacing": 6, "childAlignment": "UpperCenter"}, children=rows))
    return node("Rebind Inputs", rect(stretch=True, size=(0, 0)), active=False,
                children=[backdrop([0, 0, 0, 0.35]), node("Panel", rect((0, 0), (880, 620)), image("rounded", PANEL, imageType="Sliced", raycast=True), children=[
                    label("Title", "CONTROLS", (0, 276), (400, 50), 30, TEXT),
                    node("Columns", rect((0, 10), (860, 480)), children=columns),
                    round_button("Reset", (-110, -270), (0.5, 0.5),
                                 [{"type": "Button", "onClick": {"calls": [{"target": "@Settings/Rebind Inputs/Panel/Reset",
                                                                             "component": "NUVEK_UI_RebindInputReset", "method": "OnClick"}]}},
                                  {"type": "NUVEK_UI_RebindInputReset", "rebindInputs": names}], caption="RESET", size=(180, 50)),
                    round_button("Back", (110, -270), (0.5, 0.5),
                                 [{"type": "Button", "onClick": {"calls": [{"target": "@", "component": "NUVEK_UIManager",
                                                                            "method": "ToggleRebindInputs"}]}}],
                                 caption="BACK", size=(180, 50)),
                ])])


def settings_panel(root):
    rows = [
        dropdown_row("Quality", "Graphics", ["Low", "Medium", "High", "Ultra"], ("NUVEK_UI_SetQuality", "SetQualityLevel")),
        dropdown_row("Sound", "Sound", ["On", "Paused"], ("NUVEK_UI_SetAudio", "SetAudio")),
        dropdown_row("Behavior", "Driving", ["Simulator", "Balanced", "Drift"], ("NUVEK_UI_SetBehaviorType", "SetBehaviorType")),
        dropdown_row("Controller", "Touch controls", ["TouchScreen", "Gyro", "SteeringWheel", "Joystick"],
                     ("NUVEK_UI_SetMobileController", "SetMobileController")),
        dropdown_row("Gearbox", "Gearbox", ["Automatic", "Automatic_DNRP", "Manual"], ("NUVEK_UI_SetGearbox", "GetGearbox")),
    ]
    return node("Settings", rect(stretch=True, size=(0, 0)), active=False,
                children=[backdrop([0, 0, 0, 0.5]), node("Panel", rect((0, 0), (680, 520)), image("rounded", PANEL, imageType="Sliced", raycast=True), children=[
                    node("Edge", rect(size=(680, 520)), image("roundedOutline", [1, 1, 1, 0.18], imageType="Sliced")),
                    label("Title", "OPTIONS", (0, 220), (400, 50), 32, TEXT),
                    node("Rows", rect((0, 10), (600, 320)),
                         {"type": "VerticalLayoutGroup", "spacing": 10, "childAlignment": "UpperCenter"}, children=rows),
                    round_button("Controls", (-110, -212), (0.5, 0.5),
                                 [{"type": "Button", "onClick": {"calls": [{"target": "@", "component": "NUVEK_UIManager",
                                                                            "method": "ToggleRebindInputs"}]}}],
                                 caption="CONTROLS", size=(180, 54)),
                    round_button("Close", (110, -212), (0.5, 0.5), [dash_button("Options")], caption="CLOSE", size=(180, 54)),
                ]), rebind_panel(root)])


def gadget_buttons():
    """The car gadgets' buttons, top left under the driving aids: the front bounce of the player's
    car, a two-second front pump and its doors (the front bump is the B key)."""
    def click(name, component, method):
        return {"type": "Button", "onClick": {"calls": [{"target": "@Gadgets/" + name, "component": component,
                                                         "method": method}]}}
    return node("Gadgets", rect(stretch=True, size=(0, 0)), children=[
        round_button("Bounce Button", (34, -104), (0, 1),
                     [{"type": "BounceButton"}, click("Bounce Button", "BounceButton", "ToggleActiveCarBounce")],
                     caption="BNC"),
        round_button("Pump Button", (104, -104), (0, 1),
                     [{"type": "FrontPumpController", "pumpDuration": 2},
                      click("Pump Button", "FrontPumpController", "ActivateFrontPump")], caption="PMP"),
        round_button("Doors Button", (174, -104), (0, 1),
                     [{"type": "DoorButton"}, click("Doors Button", "DoorButton", "ToggleActiveCarDoors")],
                     caption="DRS"),
    ])


def canvas(root):
    dashboard = node("Dashboard", rect(stretch=True, size=(0, 0)), children=[
        node("Cluster", rect((0, 6), (460, 250), (0.5, 0), (0.5, 0)), children=[
            tacho(),
            ring_gauge("NOS", (-178, 150), [0.55, 0.4, 1.0, 1], "NOS"),
            ring_gauge("Fuel", (178, 150), [1.0, 0.7, 0.15, 1], "FUEL"),
            node("RPM Box", rect((-178, 50), (104, 58), (0.5, 0)), image("rounded", DARK, imageType="Sliced"), children=[
                label("RPM", "0", (0, 7), (100, 30), 24, TEXT), label("Unit", "rpm", (0, -16), (100, 18), 13, DIM)]),
            node("Gear Box", rect((178, 50), (74, 74), (0.5, 0)), image("rounded", DARK, imageType="Sliced"), children=[
                node("Edge", rect(size=(74, 74)), image("roundedOutline", ACCENT, imageType="Sliced")),
                label("Gear", "N", (0, 0), (74, 74), 48, [1, 0.82, 0.25, 1])]),
        ]),
        node("Lamps", rect((0, 262), (360, 36), (0.5, 0), (0.5, 0)),
             {"type": "HorizontalLayoutGroup", "spacing": 8, "childAlignment": "MiddleCenter"}, children=[
                 lamp_icon("Left", "lampLeft"), lamp_badge("ABS", "ABS"), lamp_badge("ESP", "ESP"),
                 lamp_badge("TCS", "TCS"), lamp_icon("Low Beam", "lampBeam"), lamp_icon("Right", "lampRight")]),
        # Dashboard buttons, top right: options, camera, low beams, hazard; top left: driving aids.
        round_button("Options Button", (-34, -34), (1, 1), [dash_button("Options")], icon=("menu", TEXT)),
        round_button("Camera Button", (-104, -34), (1, 1), [dash_button("ChangeCamera")], caption="CAM"),
        round_button("Lights Button", (-174, -34), (1, 1),
                     [{"type": "NUVEK_UI_DashboardButton", "buttonType": "Headlights", "imageOn": "@Dashboard/Lights Button/On"}],
                     icon=("lampBeam", [1, 1, 1, 1]), on=True),
        round_button("Hazard Button", (-244, -34), (1, 1), [dash_button("HazardLights")], icon=("badgeRed", [1, 1, 1, 1])),
        round_button("ABS Button", (34, -34), (0, 1),
                     [{"type": "NUVEK_UI_DashboardButton", "buttonType": "ABS", "imageOn": "@Dashboard/ABS Button/On"}],
                     caption="ABS", on=True),
        round_button("ESP Button", (104, -34), (0, 1),
                     [{"type": "NUVEK_UI_DashboardButton", "buttonType": "ESP", "imageOn": "@Dashboard/ESP Button/On"}],
                     caption="ESP", on=True),
        round_button("TCS Button", (174, -34), (0, 1),
                     [{"type": "NUVEK_UI_DashboardButton", "buttonType": "TCS", "imageOn": "@Dashboard/TCS Button/On"}],
                     caption="TCS", on=True),
        round_button("Engine Button", (244, -34), (0, 1), [dash_button("StartEngine")], caption="ENG"),
        # Gear buttons (manual gearbox) and the D-N-R-P selector, right of centre above the pedals.
        round_button("Gear Up", (-52, 60), (1, 0.5), [dash_button("GearUp")], icon=("caret", TEXT, 180), size=(76, 64)),
        round_button("Gear Down", (-52, -14), (1, 0.5), [dash_button("GearDown")], icon=("caret", TEXT), size=(76, 64)),
        node("DNRP", rect((-52, 30), (70, 230), (1, 0.5)), image("rounded", DARK, imageType="Sliced", raycast=True),
             {"type": "Slider", "minValue": 0, "maxValue": 3, "wholeNumbers": True, "value": 0, "direction": "TopToBottom",
              "handleRect": "@Dashboard/DNRP/Handle Slide Area/Handle"},
             {"type": "NUVEK_UI_DashboardSlider"},
             # The handle travels between the centres of the D and P labels (84 units either side).
             children=[node("Handle Slide Area", rect(stretch=True, size=(0, -62)), children=[
                 node("Handle", rect((0, 0), (62, 52)), image("rounded", [0.3, 0.75, 1, 0.55], imageType="Sliced"))])] +
                      [label(f"Label {g}", g, (0, 84 - 56 * i), (60, 50), 26, TEXT) for i, g in enumerate("DNRP")]),
    ])
    manager = {"type": "NUVEK_UIManager", "dashboard": "@Dashboard", "settings": "@Settings",
               "dnrp": "@Dashboard/DNRP", "gearUp": "@Dashboard/Gear Up", "gearDown": "@Dashboard/Gear Down",
               "speedometer": {"needle": "@Dashboard/Cluster/Tacho/Needle", "turnAxis": "Z", "multiplierRotation": -0.0245},
               "left": "@Dashboard/Lamps/Left", "right": "@Dashboard/Lamps/Right", "headlights": "@Dashboard/Lamps/Low Beam",
               "ESP": "@Dashboard/Lamps/ESP", "ABS": "@Dashboard/Lamps/ABS", "TCS": "@Dashboard/Lamps/TCS",
               "NOS": "@Dashboard/Cluster/NOS/Fill", "gas": "@Dashboard/Cluster/Fuel/Fill",
               "speedText": "@Dashboard/Cluster/Tacho/Speed", "RPMText": "@Dashboard/Cluster/RPM Box/RPM",
               "gearText": "@Dashboard/Cluster/Gear Box/Gear", "mobileControllers": "@Mobile Controllers",
               "rebindInputs": "@Settings/Rebind Inputs", "rebindInputsButton": "@Settings/Panel/Controls"}
    return {"name": "Driving Canvas",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
                            "safeMargins": [20, 8, 20, 8]}, {"type": "RectTransform"}, manager, mobile_bridge()],
            "children": [mobile_controls(), dashboard, gadget_buttons(), settings_panel(root)]}


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "resources", "ui", "DrivingCanvas.json")
    with open(out, "w") as f:
        json.dump(canvas(root), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, root))
