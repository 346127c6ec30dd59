#!/usr/bin/env python3
"""Draws the track obstacles (the visual children of content/prefabs/obstacles/*.json) and writes
their materials (content/materials/Obstacle*.json).

An obstacle reads as a hazard barrier from behind the runner: red and white upright blocks under a
dark rail, standing on two dark feet. Only the children named Block, Stripe, Segment*, Rail and
Foot* are drawn here; each prefab keeps its root, its trigger and its mover. The block count
follows the obstacle's width (its trigger's size). Run from the repository root:
    python3 tools/content/obstacles.py
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2] / "content"

MATERIALS = {
    "ObstacleRed": {"color": "#E5484DFF", "specular": 0.4},
    "ObstacleWhite": {"color": "#F5F7FAFF", "specular": 0.4},
    "ObstacleRail": {"color": "#2A2F3DFF", "specular": 0.6},
}
DRAWN = ("Block", "Stripe", "Segment", "Rail", "Foot")


def r(v):
    return [round(x, 4) for x in v]


def mesh(name, shape, material, pos, scale):
    return {"name": name, "position": r(pos), "scale": r(scale),
            "components": [{"type": "MeshRenderer", "fields": {"shape": shape, "material": material}}]}


def barrier(width, height, depth):
    n = max(2, round(width / 0.4))
    w = width / n
    parts = []
    for i in range(n):
        x = -width / 2 + w * (i + 0.5)
        parts.append(mesh(f"Segment{i}", "RoundedBox", "ObstacleRed" if i % 2 == 0 else "ObstacleWhite",
                          (x, height * 0.47, 0), (w * 0.98, height * 0.86, depth * 0.9)))
    parts.append(mesh("Rail", "RoundedBox", "ObstacleRail", (0, height * 0.94, 0),
                      (width + 0.1, height * 0.14, depth * 1.05)))
    for s, name in ((-1, "FootL"), (1, "FootR")):
        parts.append(mesh(name, "RoundedBox", "ObstacleRail", (s * width * 0.36, 0.05, 0),
                          (0.3, 0.1, depth * 1.6)))
    return parts


def box_of(node):
    return next((c["fields"] for c in node.get("components", []) if c["type"] == "BoxCollider"), None)


def main():
    for name, fields in MATERIALS.items():
        doc = {"kind": "asset", "type": "Material", "fields": fields}
        (ROOT / "materials" / f"{name}.json").write_text(json.dumps(doc, indent=1) + "\n")
    for path in sorted((ROOT / "prefabs" / "obstacles").glob("*.json")):
        doc = json.loads(path.read_text())
        # The obstacle's root is drawn when it carries the trigger; otherwise each part that does
        # (the bars of a swinging pair).
        root = doc["root"]
        drawn = [root] if box_of(root) else [c for c in root.get("children", []) if box_of(c)]
        if not drawn:
            continue
        for node in drawn:
            width, height, depth = box_of(node)["size"]
            kept = [c for c in node.get("children", []) if not c["name"].startswith(DRAWN)]
            node["children"] = barrier(width, height, depth) + kept
        path.write_text(json.dumps(doc, indent=1) + "\n")
        print(f"drew {path.relative_to(ROOT.parent)}")


if __name__ == "__main__":
    main()
