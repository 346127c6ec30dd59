#!/usr/bin/env python3
"""Writes the three dragon templates (content/prefabs/dragons/Dragon*.json) and their materials.

Every dragon is the same low-poly build from the engine's primitives, scaled and decorated per
template: a round body with a lighter belly, a neck reaching forward to a horned head with big
eyes, two-part wings on shoulder pivots (the outer part lags the inner one in the flap), a tapering
tail ending in a spade, four stubby legs and a ridge of back spikes. The names the dragon
animator drives are shared: "Rig" (the whole figure, for the bob), "Rig/WingL", "Rig/WingR" and
their "Tip", "Rig/Head", "Rig/Tail" and "Rig/Tail/Tip". "Flame" stays at the root, where the
fire's reach has always been (its height and distance decide what the fire burns); the figure
sits back on the root so that its snout ends there.
It also writes their animator (content/animators/DragonAnimator.json). Run from the repository
root:
    python3 tools/content/dragons.py
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2] / "content"

# name: (colour, extra fields)
MATERIALS = {
    "DragonWhelpBody": ("#6FD46AFF", {"mainTexture": "DragonScales0"}),
    "DragonDrakeBody": ("#F0603CFF", {"mainTexture": "DragonScales0"}),
    "DragonWyrmBody": ("#9A6CF0FF", {"mainTexture": "DragonScales0"}),
    "DragonWhelpWing": ("#FFD25CFF", {}),
    "DragonDrakeWing": ("#FFB35CFF", {}),
    "DragonWyrmWing": ("#5FE0D2FF", {}),
    "DragonBelly": ("#FFE2A8FF", {}),
    "DragonEye": ("#1B1F3BFF", {}),
    "DragonEyeWhite": ("#FFFFFFFF", {"unlit": True}),
    "DragonHornBone": ("#FFF4DDFF", {}),
}

# name: size factor, body, wing, MaxHP, horn pairs, back spikes
TEMPLATES = {
    "DragonWhelp": (1.0, "DragonWhelpBody", "DragonWhelpWing", 100, 1, 3),
    "DragonDrake": (1.25, "DragonDrakeBody", "DragonDrakeWing", 150, 1, 4),
    "DragonWyrm": (1.5, "DragonWyrmBody", "DragonWyrmWing", 220, 2, 5),
}

# The figure is drawn this much larger than the template's size factor: big enough to read from
# the launch camera high above it. The fire's reach does not grow with it.
LOOK = 1.5
# Where the fire starts, per unit of size (what it burns depends on it), and where the snout ends
# on the figure, per unit of its drawn size.
FLAME_Z = 1.5
MOUTH_Z = 2.2


def r3(v):
    return [round(x, 4) for x in v]


def part(name, shape=None, material=None, pos=(0, 0, 0), rot=None, scale=None, children=None):
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    if scale:
        o["scale"] = r3(scale)
    if shape:
        o["components"] = [{"type": "MeshRenderer", "fields": {"shape": shape, "material": material}}]
    if children:
        o["children"] = children
    return o


def wing(side, k, body, membrane):
    """side -1 is the left wing (it reaches to -x). Up is a negative z turn on the left."""
    s = side
    inner = [
        part("Arm", "Capsule", body, (s * 0.62 * k, 0.06 * k, 0.12 * k), (0, 0, 90),
             (0.12 * k, 0.62 * k, 0.12 * k)),
        part("Membrane", "Sphere", membrane, (s * 0.72 * k, 0, -0.4 * k), (0, s * 8, 0),
             (1.45 * k, 0.05 * k, 1.25 * k)),
        part("Finger", "Capsule", body, (s * 0.85 * k, 0.03 * k, -0.35 * k), (90, s * 35, 0),
             (0.07 * k, 0.5 * k, 0.07 * k)),
    ]
    tip = part("Tip", pos=(s * 1.3 * k, 0.06 * k, 0.12 * k), children=[
        part("Arm", "Capsule", body, (s * 0.5 * k, 0, -0.05 * k), (0, s * 12, 90),
             (0.11 * k, 0.5 * k, 0.11 * k)),
        part("Membrane", "Sphere", membrane, (s * 0.45 * k, 0, -0.5 * k), (0, s * 28, 0),
             (1.05 * k, 0.045 * k, 1.0 * k)),
        part("Finger", "Capsule", body, (s * 0.55 * k, 0.02 * k, -0.5 * k), (90, s * 50, 0),
             (0.06 * k, 0.45 * k, 0.06 * k)),
        part("Claw", "Cone", "DragonHornBone", (s * 1.0 * k, 0, -0.1 * k), (0, 0, -s * 90),
             (0.1 * k, 0.22 * k, 0.1 * k)),
    ])
    return part("WingL" if s < 0 else "WingR", pos=(s * 0.38 * k, 1.08 * k, 0.25 * k),
                children=inner + [tip])


def head(k, body, horn_pairs):
    eyes = []
    for s, n in ((-1, "L"), (1, "R")):
        eyes.append(part("Eye" + n, "Sphere", "DragonEyeWhite", (s * 0.22 * k, 0.14 * k, 0.2 * k),
                         None, (0.24 * k, 0.26 * k, 0.22 * k), [
                             part("Pupil", "Sphere", "DragonEye", (s * 0.08, 0.04, 0.3), None,
                                  (0.55, 0.6, 0.5))]))
    horns = []
    for i in range(horn_pairs):
        for s, n in ((-1, "L"), (1, "R")):
            horns.append(part(f"Horn{n}{i}", "Cone", "DragonHornBone",
                              (s * (0.2 + 0.08 * i) * k, (0.28 - 0.06 * i) * k, (-0.18 - 0.16 * i) * k),
                              (-55 + 10 * i, 0, -s * (18 + 14 * i)),
                              ((0.13 - 0.02 * i) * k, (0.45 - 0.1 * i) * k, (0.13 - 0.02 * i) * k)))
    return part("Head", pos=(0, 0.7 * k, 1.55 * k), children=[
        part("Skull", "Sphere", body, (0, 0, 0), None, (0.72 * k, 0.62 * k, 0.78 * k)),
        part("Snout", "RoundedBox", body, (0, -0.1 * k, 0.42 * k), (8, 0, 0),
             (0.5 * k, 0.34 * k, 0.55 * k)),
        part("Jaw", "RoundedBox", "DragonBelly", (0, -0.24 * k, 0.34 * k), (4, 0, 0),
             (0.42 * k, 0.1 * k, 0.48 * k)),
        part("NostrilL", "Sphere", "DragonEye", (-0.12 * k, -0.02 * k, 0.7 * k), None,
             (0.07 * k, 0.05 * k, 0.05 * k)),
        part("NostrilR", "Sphere", "DragonEye", (0.12 * k, -0.02 * k, 0.7 * k), None,
             (0.07 * k, 0.05 * k, 0.05 * k)),
    ] + eyes + horns)


def tail(k, body):
    return part("Tail", pos=(0, 0.78 * k, -0.85 * k), children=[
        part("Base", "Cone", body, (0, -0.05 * k, -0.45 * k), (-98, 0, 0),
             (0.55 * k, 1.0 * k, 0.5 * k)),
        part("Tip", pos=(0, -0.12 * k, -0.85 * k), children=[
            part("Stem", "Cone", body, (0, 0, -0.4 * k), (-95, 0, 0), (0.26 * k, 0.9 * k, 0.24 * k)),
            part("Spade", "Cone", "DragonHornBone", (0, 0, -0.9 * k), (-90, 0, 0),
                 (0.42 * k, 0.36 * k, 0.1 * k)),
        ]),
    ])


def dragon(name, size, body, membrane, max_hp, horn_pairs, spikes):
    k = size * LOOK
    legs = []
    for i, (x, z) in enumerate(((-0.38, 0.45), (0.38, 0.45), (-0.4, -0.4), (0.4, -0.4))):
        legs.append(part(f"Leg{i}", "Capsule", body, (x * k, 0.22 * k, z * k), None,
                         (0.26 * k, 0.24 * k, 0.3 * k), [
                             part("Foot", "Sphere", "DragonBelly", (0, -0.75, 0.35), None,
                                  (1.1, 0.5, 1.2))]))
    ridge = []
    for i in range(spikes):
        t = i / max(spikes - 1, 1)
        ridge.append(part(f"Spike{i}", "Cone", "DragonHornBone",
                          (0, (1.2 - 0.22 * t) * k, (0.55 - 1.25 * t) * k), (-28, 0, 0),
                          ((0.2 - 0.06 * t) * k, (0.38 - 0.1 * t) * k, (0.2 - 0.06 * t) * k)))
    # The figure sits back on the root so that its mouth is where the fire has always started.
    rig = part("Rig", pos=(0, 0, FLAME_Z * size - MOUTH_Z * k), children=[
        part("Body", "Sphere", body, (0, 0.8 * k, 0), None, (1.05 * k, 0.9 * k, 1.6 * k)),
        part("Belly", "Sphere", "DragonBelly", (0, 0.66 * k, 0.2 * k), None,
             (0.82 * k, 0.7 * k, 1.2 * k)),
        part("Neck", "Capsule", body, (0, 0.82 * k, 1.0 * k), (62, 0, 0),
             (0.42 * k, 0.4 * k, 0.38 * k)),
        head(k, body, horn_pairs),
        wing(-1, k, body, membrane),
        wing(1, k, body, membrane),
        tail(k, body),
    ] + legs + ridge)
    rig["components"] = [{"type": "BlobShadow", "fields": {"radius": round(1.5 * k, 3),
                                                           "opacity": 0.35, "groundHeight": 0.05}}]
    flame = {
        "name": "Flame",
        "position": r3((0, 0.55 * size, FLAME_Z * size)),
        "components": [{"type": "ParticleSystem", "fields": {
            "startLifetime": 0.55, "startSpeed": 14, "startSize": 0.9, "endSizeScale": 2.6,
            "startColor": "#FFE36AFF", "endColor": "#FF3A1A00", "rateOverTime": 90,
            "spreadAngle": 9, "shapeRadius": 0.25, "additive": True, "gravityModifier": 0}}],
        "children": [{
            "name": "Reach", "position": [0, 0, 3.0], "scale": [3.3, 3.3, 3.3],
            "components": [{"type": "CapsuleCollider", "fields": {
                "isTrigger": True, "radius": 0.3, "height": 2.2, "direction": 2}}],
            "tag": "Flame"}],
    }
    root = {
        "name": name,
        "tag": "PlayerDragon",
        "components": [
            {"type": "Dragon", "fields": {"MaxHP": max_hp, "flamePS": "Flame",
                                          "flameCollider": "Flame/Reach", "smr": "Rig/Body"}},
            {"type": "Animator", "fields": {"controller": "DragonAnimator"}},
            {"type": "BoxCollider", "fields": {"isTrigger": True,
                                               "size": r3((1.2 * size, 1.2 * size, 2.0 * size)),
                                               "center": r3((0, 0.6 * size, 0))}},
        ],
        "children": [rig, flame],
    }
    return {"kind": "prefab", "root": root}


def channel(path, prop, amplitude, offset=None, phase=0.0, cycles=1):
    c = {"path": path, "property": prop, "amplitude": amplitude, "cycles": cycles, "phase": phase}
    if offset:
        c["offset"] = offset
    return c


def wings(flap, lift, sweep, tip_flap, tip_fold, lag):
    """Both wings' channels: `lift` raises them (degrees), `sweep` folds them back, `flap` is the
    stroke; the tips fold by `tip_fold` and follow the stroke `lag` of a wave late."""
    out = []
    for s, n in ((-1, "L"), (1, "R")):
        out.append(channel(f"Rig/Wing{n}", "Rotation", [0, 0, s * flap], [0, s * sweep, s * lift]))
        out.append(channel(f"Rig/Wing{n}/Tip", "Rotation", [0, 0, s * tip_flap],
                           [0, 0, -s * tip_fold], lag))
    return out


def animator():
    """The dragon animator: folded wings and a slow breath at rest, a lazy hover after the launch,
    a full stroke in forward flight (the body rises as the wings beat down), a braking flutter
    when landing."""
    states = [
        {"name": "Idle", "length": 2.0, "channels": wings(4, -45, -35, 3, -70, 0.1) + [
            channel("Rig", "Position", [0, 0.04, 0]),
            channel("Rig/Head", "Rotation", [5, 0, 0], None, 0.25),
            channel("Rig/Tail", "Rotation", [0, 10, 0]),
        ]},
        {"name": "Fly Idle", "length": 0.9, "channels": wings(35, -10, -5, 22, 5, 0.12) + [
            channel("Rig", "Position", [0, 0.12, 0], None, 0.25),
            channel("Rig/Tail", "Rotation", [6, 0, 0], None, 0.3),
        ]},
        {"name": "Fly Forward", "length": 0.5, "channels": wings(42, -8, -12, 28, 5, 0.12) + [
            channel("Rig", "Position", [0, 0.15, 0], None, 0.25),
            channel("Rig/Head", "Rotation", [4, 0, 0], [8, 0, 0], 0.3),
            channel("Rig/Tail", "Rotation", [0, 12, 0]),
            channel("Rig/Tail/Tip", "Rotation", [0, 18, 0], None, 0.2),
        ]},
        {"name": "Fly Land", "length": 1.0, "loop": False, "channels": wings(25, -30, -5, 15, 10, 0.1) + [
            channel("Rig/Tail", "Rotation", [10, 0, 0]),
        ]},
    ]
    return {"kind": "asset", "type": "AnimatorController",
            "fields": {"defaultState": "Idle", "states": states}}


def main():
    for name, (colour, extra) in MATERIALS.items():
        fields = {"color": colour}
        fields.update(extra)
        doc = {"kind": "asset", "type": "Material", "fields": fields}
        (ROOT / "materials" / f"{name}.json").write_text(json.dumps(doc, indent=1) + "\n")
    for name, args in TEMPLATES.items():
        path = ROOT / "prefabs" / "dragons" / f"{name}.json"
        path.write_text(json.dumps(dragon(name, *args), indent=1) + "\n")
        print(f"wrote {path.relative_to(ROOT.parent)}")
    (ROOT / "animators" / "DragonAnimator.json").write_text(json.dumps(animator(), indent=1) + "\n")


if __name__ == "__main__":
    main()
