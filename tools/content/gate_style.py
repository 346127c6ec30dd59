#!/usr/bin/env python3
"""Styles every gate prefab (content/prefabs/gates/*.json) the same way and writes the gate
materials (content/materials/Gate*.json).

A gate reads at a glance by its colour (blue for an attachment, green for the healthy aura, amber
for breaking the shell, red for selling), by its sign (the label in bold white on a solid rounded
board above the beam) and by its icon (the 3D display in the middle of the panel, on a dark round
backdrop). The frame is white and rounded. The script only restyles: it keeps each gate's
components, label text, display parts and trigger, and running it again changes nothing. Run from
the repository root after adding or changing a gate:
    python3 tools/content/gate_style.py
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2] / "content"

# kind: (panel colour, sign colour)
KINDS = {
    "Attachment": ("#3FA9F566", "#1F6FD1FF"),
    "Healthy": ("#4CD96466", "#23A047FF"),
    "Amber": ("#FFA53A66", "#D9771AFF"),
    "Sell": ("#FF5A5A66", "#D63A3AFF"),
}
KIND_OF = {"Healthy": "Healthy", "Amber": "Amber", "Sell": "Sell"}

MATERIALS = {"GateFrame": {"color": "#F5F7FAFF", "specular": 0.3},
             "GateIconDisc": {"color": "#24305EFF"}}
for kind, (panel, sign) in KINDS.items():
    MATERIALS[f"GatePanel{kind}"] = {"color": panel, "transparent": True}
    MATERIALS[f"GateSign{kind}"] = {"color": sign}

# Display parts that would vanish on the dark backdrop get a brighter material.
DISPLAY_MATERIALS = {"DemoGateBlue": "Water"}


def renderer(o):
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer":
            return c["fields"]
    return None


def style_gate(gate, kind):
    children = gate.setdefault("children", [])
    by_name = {c["name"]: c for c in children}
    for name in ("PostL", "PostR", "Beam"):
        if name in by_name and renderer(by_name[name]):
            renderer(by_name[name]).update({"shape": "RoundedBox", "material": "GateFrame"})
    if "Panel" in by_name and renderer(by_name["Panel"]):
        renderer(by_name["Panel"])["material"] = f"GatePanel{kind}"
    label = by_name.get("Label")
    if label:
        label["position"] = [0, 2.78, -0.09]
        for c in label["components"]:
            if c["type"] == "TextMesh":
                c["fields"].update({"characterSize": 0.5, "faceCamera": False,
                                    "outlineWidth": 0.1, "color": "#FFFFFF"})
        sign = by_name.get("Sign")
        if not sign:
            sign = {"name": "Sign"}
            children.insert(children.index(label), sign)
        sign.update({"position": [0, 2.78, 0], "scale": [2.3, 0.64, 0.12],
                     "components": [{"type": "MeshRenderer", "fields": {
                         "shape": "RoundedBox", "material": f"GateSign{kind}"}}]})
    display = by_name.get("Display")
    if display:
        parts = display.setdefault("children", [])
        for p in parts:
            r = renderer(p)
            if r and r.get("material") in DISPLAY_MATERIALS:
                r["material"] = DISPLAY_MATERIALS[r["material"]]
        # Last, so that the first renderer under the display stays the icon itself (the skin
        # gate paints it).
        parts[:] = [p for p in parts if p["name"] != "Backdrop"] + [{
            "name": "Backdrop", "position": [0, 0, -0.04], "rotation": [90, 0, 0],
            "scale": [1.3, 0.03, 1.3],
            "components": [{"type": "MeshRenderer", "fields": {
                "shape": "Cylinder", "material": "GateIconDisc"}}]}]


def gates(o):
    for c in o.get("components", []):
        if c["type"] == "Upgrade":
            yield o, KIND_OF.get(c["fields"].get("upgradeType"), "Attachment")
    for ch in o.get("children", []):
        yield from gates(ch)


def main():
    for name, fields in MATERIALS.items():
        doc = {"kind": "asset", "type": "Material", "fields": fields}
        (ROOT / "materials" / f"{name}.json").write_text(json.dumps(doc, indent=1) + "\n")
    for path in sorted((ROOT / "prefabs" / "gates").glob("*.json")):
        doc = json.loads(path.read_text())
        for gate, kind in gates(doc["root"]):
            style_gate(gate, kind)
        path.write_text(json.dumps(doc, indent=1) + "\n")
        print(f"styled {path.relative_to(ROOT.parent)}")


if __name__ == "__main__":
    main()
