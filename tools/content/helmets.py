#!/usr/bin/env python3
"""Writes the fifteen helmets the runner can wear (content/prefabs/runner/Helmets.json), their
materials (content/materials/Helmet*.json) and the thin ring mesh some of them use.

Every helmet is built from the engine's primitives around the head's centre (the head is a ball of
radius 0.25); child i of the prefab's root is skin i. Each one is meant to read at phone size from
behind the runner: its outline first (horns, ears, a cone, a ring), then its colours. Skin 0 is
the runner's original yellow cap. Run from the repository root:
    python3 tools/content/helmets.py
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2] / "content"

# name: (colour, specular, extra fields)
MATERIALS = {
    "HelmetSteel": ("#C3CDD8", 0.8, {}),
    "HelmetIron": ("#8E99A8", 0.7, {}),
    "HelmetDark": ("#2A2F3D", 0.5, {}),
    "HelmetBronze": ("#D89A4A", 0.8, {}),
    "HelmetGold": ("#FFC93C", 0.9, {}),
    "HelmetRed": ("#E5484D", 0.4, {}),
    "HelmetCrimson": ("#A3262E", 0.5, {}),
    "HelmetBone": ("#F4EAD2", 0.3, {}),
    "HelmetLeather": ("#8A5A3B", 0.2, {}),
    "HelmetWhite": ("#F5F7FA", 0.5, {}),
    "HelmetGlass": ("#BFE9FF70", 0.9, {"transparent": True}),
    "HelmetVisor": ("#35D0E6", 0.9, {}),
    "HelmetDragon": ("#3DBE6A", 0.4, {}),
    "HelmetDragonDark": ("#23804A", 0.3, {}),
    "HelmetEye": ("#FFE14D", 0.2, {"unlit": True}),
    "HelmetOrange": ("#FF8A3D", 0.5, {}),
    "HelmetLamp": ("#FFF6B0", 0.0, {"unlit": True}),
    "HelmetPink": ("#FF9EC0", 0.3, {}),
    "HelmetFlame": ("#FF6A1A", 0.0, {"unlit": True}),
    "HelmetFlameCore": ("#FFD23F", 0.0, {"unlit": True}),
    "HelmetPurple": ("#7B5CE0", 0.4, {}),
    "HelmetHalo": ("#FFD23F", 0.0, {"unlit": True}),
    "HelmetHaloGlow": ("#FFF3B0A0", 0.0, {"unlit": True, "transparent": True}),
    "HelmetLime": ("#9BEA3A", 0.5, {}),
    "HelmetBlack": ("#1E2230", 0.6, {}),
}

MESHES = {
    # A thin ring: halos, bands and neck rings.
    "HelmetRing": {"shape": "Torus", "segments": 32, "rings": 10, "roundness": 0.06},
}


def part(name, shape, material, position, scale, rotation=None):
    node = {"name": name, "position": list(position), "scale": list(scale)}
    if rotation:
        node["rotation"] = list(rotation)
    fields = {"material": material}
    if shape in MESHES:
        fields["mesh"] = shape
    else:
        fields["shape"] = shape
    node["components"] = [{"type": "MeshRenderer", "fields": fields}]
    return node


def helmet(name, *parts, active=False):
    node = {"name": name, "children": list(parts)}
    if not active:
        node["active"] = False
    return node


def ring_of(count, radius, y, make):
    """`count` parts spaced evenly round the head at height y; make(i, x, z, angle) builds one."""
    import math
    out = []
    for i in range(count):
        a = 2 * math.pi * i / count
        out.append(make(i, round(math.sin(a) * radius, 3), round(math.cos(a) * radius, 3),
                        round(math.degrees(a), 1)))
    return out


HELMETS = [
    # 0: the runner's own yellow cap.
    helmet("Cap", part("Dome", "Sphere", "RunnerHelmet", (0, 0.13, 0), (0.56, 0.36, 0.56)),
           active=True),
    # 1: a knight's closed steel helm with a dark visor slit and a ridge over the top.
    helmet("Knight",
           part("Helm", "Sphere", "HelmetSteel", (0, 0.03, 0), (0.6, 0.66, 0.6)),
           part("Slit", "RoundedBox", "HelmetDark", (0, 0.05, 0.27), (0.36, 0.06, 0.08)),
           part("Ridge", "RoundedBox", "HelmetIron", (0, 0.3, 0), (0.06, 0.1, 0.56)),
           part("Plume", "Sphere", "HelmetRed", (0, 0.4, -0.14), (0.12, 0.18, 0.36), (-25, 0, 0))),
    # 2: a viking's iron cap with a leather band and two bone horns.
    helmet("Viking",
           part("Dome", "Hemisphere", "HelmetIron", (0, 0.04, 0), (0.58, 0.54, 0.58)),
           part("Band", "HelmetRing", "HelmetLeather", (0, 0.05, 0), (0.62, 0.9, 0.62)),
           part("HornL", "Cone", "HelmetBone", (-0.33, 0.22, 0), (0.11, 0.34, 0.11), (0, 0, 50)),
           part("HornR", "Cone", "HelmetBone", (0.33, 0.22, 0), (0.11, 0.34, 0.11), (0, 0, -50)),
           part("Nose", "RoundedBox", "HelmetIron", (0, -0.02, 0.28), (0.05, 0.16, 0.04))),
    # 3: a spartan's bronze helm with a tall red crest from front to back.
    helmet("Spartan",
           part("Helm", "Sphere", "HelmetBronze", (0, 0.03, 0), (0.6, 0.64, 0.6)),
           part("Face", "RoundedBox", "HelmetDark", (0, -0.02, 0.26), (0.08, 0.2, 0.08)),
           part("Crest", "Sphere", "HelmetRed", (0, 0.34, -0.04), (0.08, 0.3, 0.7)),
           part("CrestStand", "Cylinder", "HelmetBronze", (0, 0.3, 0), (0.06, 0.06, 0.06))),
    # 4: an astronaut's glass bubble on a white neck ring with a backpack.
    helmet("Astronaut",
           part("Ring", "Torus", "HelmetWhite", (0, -0.24, 0), (0.62, 0.5, 0.62)),
           part("Pack", "RoundedBox", "HelmetWhite", (0, -0.2, -0.3), (0.42, 0.34, 0.16)),
           part("Light", "Sphere", "HelmetRed", (0.15, -0.08, -0.38), (0.06, 0.06, 0.06)),
           part("Bubble", "Sphere", "HelmetGlass", (0, 0.02, 0), (0.74, 0.74, 0.74))),
    # 5: a golden crown with five points and a red gem.
    helmet("Crown",
           part("Band", "Cylinder", "HelmetGold", (0, 0.2, 0), (0.5, 0.12, 0.5)),
           *ring_of(5, 0.21, 0.33, lambda i, x, z, a: part(
               f"Point{i}", "Cone", "HelmetGold", (x, 0.33, z), (0.12, 0.18, 0.12))),
           *ring_of(5, 0.21, 0.43, lambda i, x, z, a: part(
               f"Pearl{i}", "Sphere", "HelmetWhite", (x, 0.43, z), (0.05, 0.05, 0.05))),
           part("Gem", "Sphere", "HelmetRed", (0, 0.2, 0.25), (0.09, 0.09, 0.05))),
    # 6: a samurai's black kabuto with a flared crimson neck guard and golden crescent horns.
    helmet("Samurai",
           part("Dome", "Hemisphere", "HelmetBlack", (0, 0.04, 0), (0.6, 0.56, 0.6)),
           part("Guard", "Cone", "HelmetCrimson", (0, 0.0, -0.02), (0.86, 0.22, 0.86)),
           part("HornL", "Cone", "HelmetGold", (-0.11, 0.36, 0.26), (0.07, 0.34, 0.03), (0, 0, 32)),
           part("HornR", "Cone", "HelmetGold", (0.11, 0.36, 0.26), (0.07, 0.34, 0.03), (0, 0, -32)),
           part("Crest", "Sphere", "HelmetGold", (0, 0.2, 0.28), (0.1, 0.1, 0.04))),
    # 7: a green dragon's head with a snout, yellow eyes, swept-back horns and back spikes.
    helmet("Dragon",
           part("Skull", "Sphere", "HelmetDragon", (0, 0.07, 0), (0.6, 0.54, 0.62)),
           part("Snout", "RoundedBox", "HelmetDragon", (0, 0.1, 0.28), (0.3, 0.15, 0.24)),
           part("EyeL", "Sphere", "HelmetEye", (-0.12, 0.2, 0.24), (0.08, 0.06, 0.06)),
           part("EyeR", "Sphere", "HelmetEye", (0.12, 0.2, 0.24), (0.08, 0.06, 0.06)),
           part("HornL", "Cone", "HelmetBone", (-0.17, 0.4, -0.06), (0.11, 0.38, 0.11), (-25, 0, 32)),
           part("HornR", "Cone", "HelmetBone", (0.17, 0.4, -0.06), (0.11, 0.38, 0.11), (-25, 0, -32)),
           part("Spike0", "Cone", "HelmetDragonDark", (0, 0.36, -0.14), (0.1, 0.2, 0.1), (-35, 0, 0)),
           part("Spike1", "Cone", "HelmetDragonDark", (0, 0.24, -0.3), (0.1, 0.2, 0.1), (-65, 0, 0))),
    # 8: a square silver robot head with a glowing visor and an antenna.
    helmet("Robot",
           part("Head", "RoundedBox", "HelmetSteel", (0, 0.05, 0), (0.52, 0.5, 0.52)),
           part("Visor", "RoundedBox", "HelmetVisor", (0, 0.06, 0.25), (0.4, 0.13, 0.06)),
           part("EarL", "Cylinder", "HelmetIron", (-0.28, 0.05, 0), (0.14, 0.08, 0.14), (0, 0, 90)),
           part("EarR", "Cylinder", "HelmetIron", (0.28, 0.05, 0), (0.14, 0.08, 0.14), (0, 0, 90)),
           part("Antenna", "Cylinder", "HelmetIron", (0, 0.4, 0), (0.03, 0.22, 0.03)),
           part("Ball", "Sphere", "HelmetRed", (0, 0.54, 0), (0.1, 0.1, 0.1))),
    # 9: a miner's orange hard hat with a brim and a lamp.
    helmet("Miner",
           part("Dome", "Hemisphere", "HelmetOrange", (0, 0.06, 0), (0.56, 0.5, 0.56)),
           part("Brim", "Cylinder", "HelmetOrange", (0, 0.06, 0.02), (0.7, 0.03, 0.7)),
           part("Ridge", "RoundedBox", "HelmetOrange", (0, 0.26, 0), (0.07, 0.1, 0.5)),
           part("Lamp", "Cylinder", "HelmetDark", (0, 0.18, 0.27), (0.13, 0.08, 0.13), (90, 0, 0)),
           part("Glow", "Sphere", "HelmetLamp", (0, 0.18, 0.31), (0.1, 0.1, 0.03))),
    # 10: a white cap with two tall bunny ears.
    helmet("Bunny",
           part("Cap", "Hemisphere", "HelmetWhite", (0, 0.05, 0), (0.56, 0.5, 0.56)),
           part("EarL", "Capsule", "HelmetWhite", (-0.1, 0.46, -0.02), (0.11, 0.16, 0.06), (0, 0, 12)),
           part("EarR", "Capsule", "HelmetWhite", (0.1, 0.46, -0.02), (0.11, 0.16, 0.06), (0, 0, -12)),
           part("InnerL", "Capsule", "HelmetPink", (-0.1, 0.45, 0.01), (0.06, 0.12, 0.03), (0, 0, 12)),
           part("InnerR", "Capsule", "HelmetPink", (0.1, 0.45, 0.01), (0.06, 0.12, 0.03), (0, 0, -12)),
           part("Nose", "Sphere", "HelmetPink", (0, 0.04, 0.25), (0.06, 0.05, 0.05))),
    # 11: a red cap crowned with a big glowing flame.
    helmet("Flame",
           part("Cap", "Hemisphere", "HelmetRed", (0, 0.05, 0), (0.56, 0.48, 0.56)),
           part("Fire", "Cone", "HelmetFlame", (0, 0.44, -0.02), (0.26, 0.46, 0.26)),
           part("FireL", "Cone", "HelmetFlame", (-0.13, 0.34, 0), (0.14, 0.28, 0.14), (0, 0, 28)),
           part("FireR", "Cone", "HelmetFlame", (0.13, 0.34, 0), (0.14, 0.28, 0.14), (0, 0, -28)),
           part("Core", "Cone", "HelmetFlameCore", (0, 0.38, 0.04), (0.15, 0.28, 0.15))),
    # 12: a wizard's tall purple cone with a wide brim and a golden band and star.
    helmet("Wizard",
           part("Brim", "Cylinder", "HelmetPurple", (0, 0.1, 0), (0.8, 0.03, 0.8)),
           part("Hat", "Cone", "HelmetPurple", (0, 0.44, -0.02), (0.5, 0.68, 0.5), (-8, 0, 0)),
           part("Band", "HelmetRing", "HelmetGold", (0, 0.16, 0), (0.48, 0.8, 0.48)),
           part("Star", "Sphere", "HelmetGold", (0, 0.36, 0.2), (0.09, 0.09, 0.04))),
    # 13: a floating golden halo.
    helmet("Halo",
           part("Ring", "HelmetRing", "HelmetHalo", (0, 0.42, 0), (0.52, 0.7, 0.52)),
           part("Glow", "HelmetRing", "HelmetHaloGlow", (0, 0.42, 0), (0.6, 0.35, 0.6))),
    # 14: a black punk cap with a fan of lime spikes from front to back.
    helmet("Punk",
           part("Cap", "Hemisphere", "HelmetBlack", (0, 0.05, 0), (0.56, 0.5, 0.56)),
           *[part(f"Spike{i}", "Cone", "HelmetLime",
                  (0, round(0.27 + 0.04 * (2 - abs(i - 2)) / 2, 3), round(0.12 * (2 - i), 3)),
                  (0.09, 0.24 + 0.05 * (2 - abs(i - 2)), 0.09), (round(-40 + 20 * i), 0, 0))
             for i in range(5)]),
]


# The stage the shop's icons are rendered on (tools/content/helmet_icons.py): a head wearing the
# Helmets prefab in three-quarter view from the front, once against black and once against white,
# so the icon's transparency can be measured from the difference.
def icon_scene(backdrop):
    return {"kind": "scene", "objects": [
        {"name": "Camera", "position": [0.70, 2.71, 2.07], "rotation": [18.6, -161.4, 0],
         "tag": "MainCamera",
         "components": [{"type": "Camera", "fields": {
             "fieldOfView": 26, "nearClipPlane": 0.5, "farClipPlane": 30,
             "clearFlags": "SolidColor", "backgroundColor": backdrop}}]},
        {"name": "Sun", "rotation": [40, -150, 0],
         "components": [{"type": "Light", "fields": {"color": "#FFF4E0", "intensity": 0.95}}]},
        {"name": "Environment", "components": [{"type": "Environment", "fields": {
            "ambientSky": "#A9C4E8", "ambientGround": "#6E6357", "fog": False}}]},
        {"name": "Runner", "children": [
            {"name": "Head", "position": [0, 1.75, 0], "scale": [0.5, 0.5, 0.5],
             "components": [{"type": "MeshRenderer",
                             "fields": {"shape": "Sphere", "material": "RunnerSkin"}}]},
            {"prefab": "Helmets", "name": "Helmets", "position": [0, 1.75, 0]},
        ]},
    ]}


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    assert len(HELMETS) == 15
    for name, (colour, specular, extra) in MATERIALS.items():
        write(ROOT / "materials" / f"{name}.json",
              {"kind": "asset", "type": "Material",
               "fields": {"color": colour, "specular": specular, **extra}})
    for name, fields in MESHES.items():
        write(ROOT / "meshes" / f"{name}.json", {"kind": "asset", "type": "Mesh", "fields": fields})
    write(ROOT / "prefabs" / "runner" / "Helmets.json", {
        "kind": "prefab",
        "root": {
            "name": "Helmets",
            "components": [{"type": "SkinPreview_ActiveInactive",
                            "fields": {"skinType": "PLAYER_HELMET"}}],
            "children": HELMETS,
        },
    })
    write(ROOT / "scenes" / "HelmetIconsBlack.json", icon_scene("#000000"))
    write(ROOT / "scenes" / "HelmetIconsWhite.json", icon_scene("#FFFFFF"))


if __name__ == "__main__":
    main()
