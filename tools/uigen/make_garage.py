#!/usr/bin/env python3
"""Writes resources/scenes/Garage.json, the game's first scene: the showroom (floor, turntable,
backdrop, lights), the orbit camera, and the garage canvas with its panels (main menu, vehicle
browser, customization with the cart, scene choice, settings), the informer and the drag area.
Layout units are a 1280x720 screen scaled by height.

Edit the figures here and rerun: python3 tools/uigen/make_garage.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "scenes", "Garage.json")

PANEL = [0.06, 0.07, 0.1, 0.86]
BUTTON = [0.12, 0.14, 0.2, 0.95]
ACCENT = [0.2, 0.62, 1.0, 1]
TEXT = [0.93, 0.95, 0.98, 1]
DIM = [0.62, 0.68, 0.76, 1]
GOLD = [1.0, 0.8, 0.3, 1]
CANVAS = "Garage Canvas"
PAINTS = ["Orange", "Red", "Green", "Blue", "Black", "White", "Cyan", "Magenta", "Pink"]
PAINT_RGB = {"Orange": [1, 0.5, 0], "Red": [1, 0, 0], "Green": [0, 1, 0], "Blue": [0, 0, 1], "Black": [0, 0, 0],
             "White": [1, 1, 1], "Cyan": [0, 1, 1], "Magenta": [1, 0, 1], "Pink": [1, 0, 0.5]}
SPOILERS = ["Lip", "Wing", "GT"]
WHEELS = ["Classic", "Sport", "Mesh", "Deep Dish"]
DECALS = ["Stripes", "Flames", "Checker", "Star"]
DECAL_PLACES = ["Front", "Back", "Left", "Right"]  # locations 0 to 3
NEONS = {"Blue": [0.2, 0.5, 1], "Red": [1, 0.15, 0.15], "Green": [0.2, 1, 0.35], "Purple": [0.7, 0.3, 1],
         "Orange": [1, 0.55, 0.1], "White": [1, 1, 1]}
# The tuning sliders, a row per part with front and rear: record field class, range, and whether
# the value is worth a label (labels show whole numbers, so metres and 0..1 heights go without).
TUNING = [("CAMBER  (°)", "Cambers", -6, 6, True), ("SPRINGS  (N/m)", "SuspensionSprings", 20000, 90000, True),
          ("TRAVEL", "SuspensionDistances", 0.1, 0.3, False), ("DAMPERS  (N·s/m)", "SuspensionDampers", 1000, 8000, True),
          ("RIDE HEIGHT", "SuspensionTargets", 0.2, 0.8, False)]
PAINT_PRICE, SPOILER_PRICE, WHEEL_PRICE, UPGRADE_PRICE = 300, 500, 400, 1000
DECAL_PRICE, NEON_PRICE = 250, 350
HOVER = [0.45, 0.8, 1.0, 1]  # button texts under the pointer


# The widget helpers of the driving screen's generator lay out the garage the same way.
sys.path.insert(0, HERE)
from make_driving_canvas import image, rect  # noqa: E402


def text(s, size=22, color=TEXT, align="MiddleCenter"):
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}


def node(name, *components, children=None, active=True, **extra):
    n = {"name": name, "components": list(components)}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    n.update(extra)
    return n


def call(target, component, method):
    return {"target": "@" + target, "component": component, "method": method}


def button(path, name, caption, pos, size, calls, extra=(), anchor=(0.5, 0.5), color=BUTTON, font=22,
           children=(), active=True, highlighted=(0.85, 0.92, 1, 1)):
    """A rounded button at `path`/`name`; `calls` (component, method) run on the button itself
    unless given as full call dicts."""
    me = path + "/" + name
    wired = [c if isinstance(c, dict) else call(me, c[0], c[1]) for c in calls]
    return node(name, rect(pos, size, anchor), image("rounded", color, True, imageType="Sliced"),
                {"type": "Button", "onClick": {"calls": wired},
                 "colors": {"highlightedColor": list(highlighted), "disabledColor": [0.5, 0.5, 0.5, 0.45]}},
                {"type": "QOB_UI_TextHighlighter", "text": "@" + me + "/Label", "highlightColor": HOVER},
                *extra, children=[node("Label", rect(size=size), text(caption, font))] + list(children), active=active)


def panel_opener(path, name, caption, pos, size, panel, title, anchor=(0.5, 0.5)):
    return button(path, name, caption, pos, size, [("QOB_UI_OpenPanel", "Open")],
                  [{"type": "QOB_UI_OpenPanel", "panel": "@" + CANVAS + "/" + panel, "title": title}], anchor)


def price_tag(pos=(0, -34)):
    return node("Price", rect(pos, (84, 22)), image("rounded", [0, 0, 0, 0.75], imageType="Sliced"),
                children=[node("Text", rect(size=(84, 22)), text("", 16, GOLD))])


def bar(name, pos, color):
    return node(name, rect(pos, (260, 14), (0, 1), (0, 0.5)), image("white", [1, 1, 1, 0.12]), children=[
        node("Upgraded", rect((0, 0), (260, 14), (0, 0.5), (0, 0.5)),
             image("white", [1, 1, 1, 0.35], imageType="Filled", fillMethod="Horizontal", fillAmount=0)),
        node("Fill", rect((0, 0), (260, 14), (0, 0.5), (0, 0.5)),
             image("white", color, imageType="Filled", fillMethod="Horizontal", fillAmount=0))])


def shown_with_effects(panel, pops=True):
    """A panel that fades in when shown (its canvas group) and, with `pops`, pops its elements."""
    panel["components"] += [{"type": "CanvasGroup"}, {"type": "QOB_UI_CanvasGroupFader"}]
    if pops:
        panel["components"].append({"type": "QOB_UI_LayoutGroupElementPopper"})
    return panel


def popping(n):
    n["components"].append({"type": "QOB_UI_LayoutGroupElementPopper"})
    return n


def back(path, panel="Main Menu", title="Maýn Menu"):
    return panel_opener(path, "Back", "BACK", (90, 50), (150, 52), panel, title, anchor=(0, 0))


# ---- panels ------------------------------------------------------------------------------------

def main_menu():
    p = CANVAS + "/Main Menu"
    items = [("Vehicles", "VEHICLES", "Vehicles", "Vehicles"), ("Customize", "CUSTOMIZE", "Customization", "Customize"),
             ("Drive", "DRIVE", "Scenes", "Choose A Track"), ("Settings", "SETTINGS", "Settings", "Settings")]
    kids = [panel_opener(p, n, cap, (150, 160 - 80 * i), (250, 64), panel, title, anchor=(0, 0.5))
            for i, (n, cap, panel, title) in enumerate(items)]
    # The maker's pages, opened in the system's browser: bottom right, away from where the other
    # panels' back button sits, so a second tap on back opens no browser.
    kids.append(button(p, "Profile Link", "PROFILE", (-250, 50), (150, 52), [("OpenLink", "OpenFacebook")],
                       [{"type": "OpenLink"}], anchor=(1, 0), font=18))
    kids.append(button(p, "Videos Link", "VIDEOS", (-90, 50), (150, 52), [("OpenLinkB", "OpenYouTube")],
                       [{"type": "OpenLinkB"}], anchor=(1, 0), font=18))
    return shown_with_effects(node("Main Menu", rect(stretch=True, size=(0, 0)), children=kids))


def vehicles():
    p = CANVAS + "/Vehicles"
    garage = "Garage"
    info = node("Info", rect((30, -110), (320, 260), (0, 1), (0, 1)), image("rounded", PANEL, True, imageType="Sliced"),
                {"type": "QOB_UI_LayoutGroupElementPopper"},
                children=[
                    node("Engine Label", rect((20, -30), (200, 24), (0, 1), (0, 0.5)), text("ENGINE", 18, DIM, "MiddleLeft")),
                    bar("Engine", (20, -55), [1.0, 0.45, 0.2, 1]),
                    node("Handling Label", rect((20, -90), (200, 24), (0, 1), (0, 0.5)), text("HANDLING", 18, DIM, "MiddleLeft")),
                    bar("Handling", (20, -115), [0.3, 0.9, 0.5, 1]),
                    node("Speed Label", rect((20, -150), (200, 24), (0, 1), (0, 0.5)), text("SPEED", 18, DIM, "MiddleLeft")),
                    bar("Speed", (20, -175), ACCENT),
                    node("Price", rect((20, -225), (280, 40), (0, 1), (0, 0.5)), text("", 30, GOLD, "MiddleLeft")),
                ])
    kids = [
        info,
        button(p, "Previous", "<", (-380, -70), (70, 90), [call(garage, "QOB_SceneManager", "PreviousVehicle")], font=40),
        button(p, "Next", ">", (380, -70), (70, 90), [call(garage, "QOB_SceneManager", "NextVehicle")], font=40),
        button(p, "Buy", "BUY", (0, 60), (220, 60), [call(garage, "QOB_SceneManager", "PurchaseVehicle")],
               anchor=(0.5, 0), color=[0.75, 0.5, 0.1, 0.95]),
        button(p, "Select", "SELECT", (0, 60), (220, 60), [call(garage, "QOB_SceneManager", "SelectVehicle")],
               anchor=(0.5, 0), color=[0.15, 0.55, 0.3, 0.95]),
        back(p),
    ]
    return shown_with_effects(node("Vehicles", rect(stretch=True, size=(0, 0)), children=kids, active=False), pops=False)


def item_button(path, name, caption, pos, calls, extra, item, swatch=None):
    me = path + "/" + name
    kids = [price_tag()]
    if swatch is not None:
        kids.insert(0, node("Swatch", rect((0, 6), (46, 30)), image("rounded", swatch + [1], imageType="Sliced")))
    widget = {"type": "QOB_UI_PurchaseItem", "item": item, "pricePanel": "@" + me + "/Price",
              "priceText": "@" + me + "/Price/Text"}
    calls = calls + [("QOB_UI_PurchaseItem", "OnClick")]
    b = button(path, name, "" if swatch is not None else caption, pos, (96, 70), calls, list(extra) + [widget],
               font=18, children=kids)
    return b


def grid(i, cols=3, w=106, h=96, x0=-106, y0=40):
    return (x0 + (i % cols) * w, y0 - (i // cols) * h)


def decals(path):
    """Location tabs (front, back, left, right) point every decal button at a place of the body;
    each decal button then puts its decal there."""
    places = [button(path, p + " Place", p.upper(), (-126 + 84 * i, 120), (78, 34),
                     [("NUVEK_UI_DecalSetLocation", "Upgrade")], [{"type": "NUVEK_UI_DecalSetLocation", "location": i}],
                     font=14, color=[0.18, 0.22, 0.3, 0.95])
              for i, p in enumerate(DECAL_PLACES)]
    items = [item_button(path, d, d.upper(), grid(i, cols=2, w=150, y0=40, x0=-75), [("NUVEK_UI_Decal", "Upgrade")],
                         [{"type": "NUVEK_UI_Decal", "location": 0, "material": "materials/decal_" + d.lower()}],
                         {"itemType": "Decal", "saveKey": "Decal_" + d, "price": DECAL_PRICE})
             for i, d in enumerate(DECALS)]
    return node("Decals", rect((0, -40), (340, 320)), children=places + items, active=False)


def neons(path):
    items = [item_button(path, n, n, grid(i, y0=70), [("NUVEK_UI_Neon", "Upgrade")],
                         [{"type": "NUVEK_UI_Neon", "material": "materials/neon_" + n.lower()}],
                         {"itemType": "Neon", "saveKey": "Neon_" + n, "price": NEON_PRICE}, rgb)
             for i, (n, rgb) in enumerate(NEONS.items())]
    items.append(button(path, "Off", "OFF", grid(len(items), y0=70), (96, 70),
                        [("NUVEK_UI_Neon", "Upgrade"), ("QOB_UI_RemoveItem", "OnClick")],
                        [{"type": "NUVEK_UI_Neon", "material": "materials/neon_off"},
                         {"type": "QOB_UI_RemoveItem", "item": {"itemType": "Neon"}}], font=18))
    return node("Neons", rect((0, -40), (340, 320)), children=items, active=False)


def tuning_slider(path, name, pos, cls, lo, hi, labelled):
    me = path + "/" + name
    comp = {"type": "NUVEK_UI_CustomizationSlider", "customizationClass": cls, "slider": "@" + me}
    kids = [node("Fill", rect((0, 0), (0, 0), stretch=True), image("rounded", ACCENT, imageType="Sliced")),
            node("Handle", rect((0, 0), (18, 26)), image("circle", TEXT)),
            streak(me)]
    if labelled:
        comp["sliderValue"] = "@" + me + "/Value"
        kids.append(node("Value", rect((0, -22), (140, 18)), text("", 14, DIM)))
    return node(name, rect(pos, (140, 18)), image("rounded", [1, 1, 1, 0.12], True, imageType="Sliced"),
                {"type": "Slider", "minValue": lo, "maxValue": hi, "value": lo, "fillRect": "@" + me + "/Fill",
                 "handleRect": "@" + me + "/Handle",
                 "onValueChanged": {"calls": [call(me, "NUVEK_UI_CustomizationSlider", "OnSlider")]}},
                comp, {"type": "QOB_UI_SliderHighlighter", "slider": "@" + me + "/Streak"}, children=kids)


def tuning(path):
    """Ten sliders over the suspension and wheels: camber, springs, travel, dampers and ride height,
    front and rear."""
    kids = [node("Front Title", rect((-78, 138), (140, 20)), text("FRONT", 15, DIM)),
            node("Rear Title", rect((78, 138), (140, 20)), text("REAR", 15, DIM))]
    for i, (caption, cls, lo, hi, labelled) in enumerate(TUNING):
        y = 96 - 60 * i
        part = cls.replace("Suspension", "")
        kids.append(node(part + " Title", rect((0, y + 21), (300, 18)), text(caption, 14, TEXT)))
        kids.append(tuning_slider(path, part + " Front", (-78, y), cls + "_Front", lo, hi, labelled))
        kids.append(tuning_slider(path, part + " Rear", (78, y), cls + "_Rear", lo, hi, labelled))
    return node("Tuning", rect((0, -40), (340, 320)), children=kids, active=False)


def streak(path):
    """The light streak that sweeps over a slider under the pointer (hidden at rest)."""
    return node("Streak", rect((0, 0), (26, 30)), image("white", [1, 1, 1, 0.45]))


def customization():
    p = CANVAS + "/Customization"
    menu = p + "/Menu"
    subs = {}
    paints = [item_button(menu + "/Paints", c, c, grid(i, y0=90), [("NUVEK_UI_Color", "OnClick")],
                          [{"type": "NUVEK_UI_Color", "_pickedColor": c}],
                          {"itemType": "Paint", "saveKey": "Paint_" + c, "price": PAINT_PRICE}, PAINT_RGB[c])
              for i, c in enumerate(PAINTS)]
    subs["paints"] = node("Paints", rect((0, -40), (340, 320)), children=paints)
    spoilers = [item_button(menu + "/Spoilers", k, k.upper(), grid(i), [("NUVEK_UI_Spoiler", "OnClick")],
                            [{"type": "NUVEK_UI_Spoiler", "index": i}],
                            {"itemType": "Spoiler", "saveKey": "Spoiler_" + k, "price": SPOILER_PRICE})
                for i, k in enumerate(SPOILERS)]
    spoilers.append(button(menu + "/Spoilers", "None", "NONE", grid(3), (96, 70),
                           [("NUVEK_UI_Spoiler", "OnClick"), ("QOB_UI_RemoveItem", "OnClick")],
                           [{"type": "NUVEK_UI_Spoiler", "index": -1},
                            {"type": "QOB_UI_RemoveItem", "item": {"itemType": "Spoiler"}}], font=18))
    subs["spoilers"] = node("Spoilers", rect((0, -40), (340, 320)), children=spoilers, active=False)
    wheels = [item_button(menu + "/Wheels", w.replace(" ", ""), w.upper(), grid(i), [("NUVEK_UI_Wheel", "OnClick")],
                          [{"type": "NUVEK_UI_Wheel", "wheelIndex": i}],
                          {"itemType": "Wheel", "saveKey": "Wheel_" + w.replace(" ", ""), "price": WHEEL_PRICE})
              for i, w in enumerate(WHEELS)]
    subs["wheels"] = node("Wheels", rect((0, -40), (340, 320)), children=wheels, active=False)
    ups = []
    for i, (cls, kind) in enumerate((("Engine", "UpgradeEngine"), ("Handling", "UpgradeHandling"), ("Speed", "UpgradeSpeed"))):
        me = menu + "/Upgrades/" + cls
        ups.append(button(menu + "/Upgrades", cls, cls.upper(), (0, 90 - 84 * i), (300, 70),
                          [("NUVEK_UI_Upgrade", "OnClick"), ("QOB_UI_PurchaseUpgrade", "OnClick")],
                          [{"type": "NUVEK_UI_Upgrade", "upgradeClass": cls, "levelText": "@" + me + "/Level"},
                           {"type": "QOB_UI_PurchaseUpgrade", "maximumLevel": 5, "pricePanel": "@" + me + "/Price",
                            "priceText": "@" + me + "/Price/Text",
                            "item": {"itemType": kind, "saveKey": "Upgrade_" + cls, "price": UPGRADE_PRICE}}],
                          children=[node("Level", rect((120, 0), (40, 40)), text("0", 26, GOLD)),
                                    price_tag((-110, 0))]))
    subs["upgrades"] = node("Upgrades", rect((0, -40), (340, 320)), children=ups, active=False)
    subs["decals"] = decals(menu + "/Decals")
    subs["neons"] = neons(menu + "/Neons")
    subs["customization"] = tuning(menu + "/Tuning")
    openers = []
    tabs = (("paints", "PAINT"), ("spoilers", "SPOILER"), ("wheels", "WHEELS"), ("upgrades", "UPGRADE"),
            ("decals", "DECALS"), ("neons", "NEON"), ("customization", "TUNING"))
    for i, (key, caption) in enumerate(tabs):
        name = caption.title() + " Tab"
        row, col = divmod(i, 4)
        openers.append(button(menu, name, caption, (-126 + 84 * col + 42 * row, 190 - 46 * row), (80, 40),
                              [("NUVEK_UI_OpenCustomizationPanel", "Open")],
                              [{"type": "NUVEK_UI_OpenCustomizationPanel", "customizer": "@" + menu,
                                "menu": "@" + menu + "/" + subs[key]["name"]}], font=15))
    menu_node = node("Menu", rect((210, 0), (360, 470), (0, 0.5)), image("rounded", PANEL, True, imageType="Sliced"),
                     dict({"type": "NUVEK_UI_Customizer"},
                          **{k: "@" + menu + "/" + v["name"] for k, v in subs.items()},
                          **{k + "Button": "@" + menu + "/" + o["name"] for k, o in zip(subs, openers)}),
                     children=openers + list(subs.values()))
    cart = p + "/Cart"
    line = node("Line", rect((0, 0), (260, 34)), image("rounded", [1, 1, 1, 0.06], imageType="Sliced"),
                {"type": "QOB_UI_CartItem", "itemNameText": "@" + cart + "/Lines/Line/Name",
                 "priceText": "@" + cart + "/Lines/Line/Price"},
                children=[node("Name", rect((-40, 0), (170, 30)), text("", 17, TEXT, "MiddleLeft")),
                          node("Price", rect((80, 0), (90, 30)), text("", 17, GOLD, "MiddleRight"))], active=False)
    cart_node = node("Cart", rect((-170, 0), (300, 400), (1, 0.5)), image("rounded", PANEL, True, imageType="Sliced"),
                     children=[
                         node("Title", rect((0, 175), (260, 30)), text("CART", 22, DIM)),
                         node("Lines", rect((0, 40), (260, 220)), {"type": "VerticalLayoutGroup", "spacing": 4,
                                                                  "childAlignment": "UpperCenter"}, children=[line]),
                         button(cart, "Purchase", "Purchase For\n$ 0", (0, -110), (240, 64),
                                [call("Garage", "QOB_SceneManager", "PurchaseCart")], font=19,
                                color=[0.15, 0.55, 0.3, 0.95], active=False),
                         button(cart, "Clear", "CLEAR", (0, -170), (240, 44),
                                [call("Garage", "QOB_SceneManager", "ClearCart")], font=18)])
    back_btn = button(p, "Back", "BACK", (90, 50), (150, 52), [("QOB_UI_CustomizationBackButton", "OnClick")],
                      [{"type": "QOB_UI_CustomizationBackButton", "mainMenuPanel": "@" + CANVAS + "/Main Menu"}],
                      anchor=(0, 0))
    return shown_with_effects(node("Customization", rect(stretch=True, size=(0, 0)),
                                   children=[menu_node, cart_node, back_btn], active=False), pops=False)


def scenes():
    p = CANVAS + "/Scenes"
    # Build indexes 1 to 4; the Car Selection screen unlocks vehicles with road money and drives on
    # to the Harbour.
    kids = [button(p, name.replace(" ", ""), name.upper(), (-384 + 256 * i, -170), (240, 100),
                   [("QOB_UI_SelectScene", "Select")], [{"type": "QOB_UI_SelectScene", "sceneIndex": i + 1}], font=22)
            for i, name in enumerate(("Test Track", "Test Track Night", "Harbour", "Car Selection"))]
    kids.append(button(p, "Start", "START", (-100, 60), (220, 70), [call("Garage", "QOB_SceneManager", "StartScene")],
                       anchor=(1, 0), color=[0.15, 0.55, 0.3, 0.95], font=28))
    kids.append(back(p))
    return shown_with_effects(node("Scenes", rect(stretch=True, size=(0, 0)), children=kids, active=False))


def slider(path, name, pos, method):
    me = path + "/" + name
    return node(name, rect(pos, (360, 30)), image("rounded", [1, 1, 1, 0.12], True, imageType="Sliced"),
                {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1, "fillRect": "@" + me + "/Fill",
                 "handleRect": "@" + me + "/Handle",
                 "onValueChanged": {"calls": [call(path, "QOB_UI_Settings", method)]}},
                {"type": "QOB_UI_SliderHighlighter", "slider": "@" + me + "/Streak"},
                children=[node("Fill", rect((0, 0), (0, 0), stretch=True), image("rounded", ACCENT, imageType="Sliced")),
                          node("Handle", rect((0, 0), (30, 40)), image("circle", TEXT)), streak(me)])


def settings():
    p = CANVAS + "/Settings"
    quality = [button(p, lvl + " Quality", lvl.upper(), (-240 + 160 * i, 110), (150, 56),
                      [("QOB_UI_QualityButton", "Apply")], [{"type": "QOB_UI_QualityButton", "settings": "@" + p, "level": i}],
                      highlighted=ACCENT)
               for i, lvl in enumerate(("Low", "Medium", "High", "Ultra"))]
    kids = [node("Quality Title", rect((0, 170), (400, 30)), text("QUALITY", 20, DIM))] + quality + [
        node("Audio Title", rect((-300, 10), (160, 30)), text("SOUND", 20, DIM, "MiddleRight")),
        slider(p, "Audio", (0, 10), "SetAudioVolume"),
        node("Music Title", rect((-300, -60), (160, 30)), text("MUSIC", 20, DIM, "MiddleRight")),
        slider(p, "Music", (0, -60), "SetMusicVolume"),
        back(p)]
    return shown_with_effects(node("Settings", rect(stretch=True, size=(0, 0)),
                {"type": "QOB_UI_Settings", "lowQualityButton": "@" + p + "/Low Quality",
                 "medQualityButton": "@" + p + "/Medium Quality", "highQualityButton": "@" + p + "/High Quality",
                 "ultraQualityButton": "@" + p + "/Ultra Quality", "audioSlider": "@" + p + "/Audio",
                 "musicSlider": "@" + p + "/Music"},
                children=kids, active=False))


def canvas():
    c = CANVAS
    top = node("Top Bar", rect((0, -40), (0, 80), (0.5, 1), stretch=False), children=[
        node("Title", rect((40, -40), (500, 50), (0, 1), (0, 0.5)), text("Maýn Menu", 34, TEXT, "MiddleLeft")),
        node("Cash", rect((-40, -40), (300, 50), (1, 1), (1, 0.5)), text("$ 0", 34, GOLD, "MiddleRight"),
             {"type": "QOB_UI_TextPopperOnTextChange"}),
    ])
    top["components"][0].update(anchorMin=[0, 1], anchorMax=[1, 1], sizeDelta=[0, 80], anchoredPosition=[0, -40])
    informer = node("Informer", rect((0, 150), (640, 56), (0.5, 0)), {"type": "QOB_UI_Informer",
                    "content": "@" + c + "/Informer/Box", "infoText": "@" + c + "/Informer/Box/Text"},
                    children=[node("Box", rect(size=(640, 56)), image("rounded", [0, 0, 0, 0.8], imageType="Sliced"),
                                   children=[node("Text", rect(size=(620, 50)), text("", 22, TEXT))], active=False)])
    return node(c, {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
                    "safeMargins": [20, 8, 20, 8]}, {"type": "RectTransform"},
                children=[node("Drag Area", rect(stretch=True, size=(0, 0)), image("white", [0, 0, 0, 0], True),
                               {"type": "QOB_UI_Drag"}),
                          top, main_menu(), vehicles(), customization(), scenes(), settings(), informer])


def room():
    """The showroom: a polished floor, a raised turntable, a curved backdrop with light strips."""
    objs = [
        node("Environment", {"type": "SceneLighting", "night": True}),
        node("Key Light", {"type": "Light", "lightType": "Directional", "color": [1, 0.97, 0.92, 1],
                           "intensity": 1.0, "shadows": True}, rotation=[55, -30, 0]),
        node("Floor", {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [60, 1, 60]},
             children=[node("Mesh", {"type": "MeshRenderer", "mesh": "meshes/box",
                                     "sharedMaterials": ["materials/garage_floor"]}, position=[0, -0.5, 0],
                            scale=[60, 1, 60])]),
        # The disc lies along x: stood up on end, its axle points up.
        node("Turntable", {"type": "MeshRenderer", "mesh": "meshes/turntable_disc",
                           "sharedMaterials": ["materials/garage_turntable"]}, position=[0, 0.03, 0],
             rotation=[0, 0, 90], scale=[0.06, 7.5, 7.5]),
        node("Turntable Ring", {"type": "MeshRenderer", "mesh": "meshes/flat_quad",
                                "sharedMaterials": ["materials/teleport_glow"], "castShadows": False},
             position=[0, 0.07, 0], scale=[8.4, 1, 8.4]),
    ]
    # Backdrop: panels on an arc behind the turntable, each with a glowing strip.
    import math
    for i in range(11):
        a = math.radians(-75 + 15 * i)
        x, z = 14 * math.sin(a), 14 * math.cos(a)
        yaw = math.degrees(a)
        objs.append(node(f"Wall {i}", {"type": "MeshRenderer", "mesh": "meshes/box",
                                       "sharedMaterials": ["materials/garage_wall"]},
                         position=[round(x, 3), 4, round(z, 3)], rotation=[0, round(yaw, 2), 0], scale=[3.6, 8, 0.3]))
        objs.append(node(f"Strip {i}", {"type": "MeshRenderer", "mesh": "meshes/box",
                                        "sharedMaterials": ["materials/garage_strip"], "castShadows": False},
                         position=[round(x * 0.985, 3), 2.2 + (i % 2) * 2.4, round(z * 0.985, 3)],
                         rotation=[0, round(yaw, 2), 0], scale=[3.4, 0.08, 0.1]))
    for i, (x, z, col) in enumerate(((-6, 6, [0.3, 0.6, 1, 1]), (6, 6, [1, 0.5, 0.2, 1]), (0, -7, [1, 1, 1, 1]))):
        objs.append(node(f"Spot {i}", {"type": "Light", "lightType": "Point", "color": col, "intensity": 2.2,
                                       "range": 16}, position=[x, 5, z]))
    return objs


def scene():
    objects = room() + [
        node("Spawn Point", position=[0, 0.9, 0], rotation=[0, 150, 0]),
        node("NUVEK_SceneManager", {"type": "NUVEK_SceneManager"}),
        # The music: survives every later scene; a second one brought by a reload is removed.
        node("Soundtrack", {"type": "AudioSource", "clip": "clips/music_showroom", "playOnAwake": False,
                            "loop": False, "priority": 0, "spatialBlend": 0, "dopplerLevel": 0},
             {"type": "QOB_Soundtrack", "audioSource": "@Soundtrack",
              "tracks": ["clips/music_showroom", "clips/music_night_drive"]}),
        node("Garage Camera", {"type": "Camera", "fieldOfView": 30, "nearClipPlane": 0.1, "farClipPlane": 200,
                               "isMain": True},
             {"type": "AudioListener"},
             {"type": "QOB_Camera_Orbit", "target": "@Spawn Point", "distance": 12.5, "xSpeed": 150, "ySpeed": 100,
              "orbitSpeed": 0.05, "yMinLimit": 10, "yMaxLimit": 45, "offset": [0, -0.45, 0]},
             position=[0, 3, -12], rotation=[15, 0, 0]),
        node("Garage", {"type": "QOB_SceneManager", "spawnPoint": "@Spawn Point",
                        "panels": ["@" + CANVAS + "/" + n for n in ("Main Menu", "Vehicles", "Customization", "Scenes",
                                                                    "Settings")],
                        "cashText": "@" + CANVAS + "/Top Bar/Cash", "panelTitleText": "@" + CANVAS + "/Top Bar/Title",
                        "vehiclePriceText": "@" + CANVAS + "/Vehicles/Info/Price",
                        "selectVehicleButton": "@" + CANVAS + "/Vehicles/Select",
                        "purchaseVehicleButton": "@" + CANVAS + "/Vehicles/Buy",
                        "purchaseCartButton": "@" + CANVAS + "/Customization/Cart/Purchase",
                        "vehicleStats_Engine": "@" + CANVAS + "/Vehicles/Info/Engine/Fill",
                        "vehicleStats_Handling": "@" + CANVAS + "/Vehicles/Info/Handling/Fill",
                        "vehicleStats_Speed": "@" + CANVAS + "/Vehicles/Info/Speed/Fill",
                        "vehicleStats_Engine_Upgraded": "@" + CANVAS + "/Vehicles/Info/Engine/Upgraded",
                        "vehicleStats_Handling_Upgraded": "@" + CANVAS + "/Vehicles/Info/Handling/Upgraded",
                        "vehicleStats_Speed_Upgraded": "@" + CANVAS + "/Vehicles/Info/Speed/Upgraded",
                        "cartPanel": "@" + CANVAS + "/Customization/Cart",
                        "cartItemsContent": "@" + CANVAS + "/Customization/Cart/Lines",
                        "cartItemReference": "@" + CANVAS + "/Customization/Cart/Lines/Line"}),
        canvas(),
    ]
    return {"name": "Garage", "objects": objects}


def main():
    with open(OUT, "w") as f:
        json.dump(scene(), f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(OUT))


if __name__ == "__main__":
    main()
