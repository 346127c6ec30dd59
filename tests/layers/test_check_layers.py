#!/usr/bin/env python3
"""The layer check itself: small trees with one include each, against a small table."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

TABLE = """# Layers

| folder | may use | why |
|---|---|---|
| `engine/core/` | — | the bottom |
| `engine/ui/` | `engine/core/` | elements are components |
| `engine/app/` | `engine/` | the loop makes everything |
| `game/` | `engine/ui/` | the HUD |
| `app/` | `game/` | links the game |

Text after the table is not part of it: | `engine/core/` | `engine/app/` | no |
"""


def run(files, table=TABLE):
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        (root / "architecture.md").write_text(table)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        for top in ("engine", "game", "app"):
            (root / top).mkdir(exist_ok=True)
        problems, _, includes = check_layers.check(root, root / "architecture.md", ["engine", "game", "app"])
        return problems, includes


class LayerCheck(unittest.TestCase):
    def test_allowed_includes_pass(self):
        cases = {
            "same folder": {"engine/ui/A.cpp": '#include "engine/ui/B.h"\n'},
            "a folder its row names": {"engine/ui/A.cpp": '#include "engine/core/World.h"\n'},
            "a prefix row allows every folder under it": {"engine/app/E.cpp": '#include "engine/ui/C.h"\n'},
            "a subfolder of a whole-layer row": {"game/runner/P.cpp": '#include "game/core/G.h"\n'},
            "angle brackets and spaces": {"app/M.cpp": '  #  include <game/core/G.h>\n'},
            "a commented-out include is not an include": {
                "engine/core/W.cpp": '#include "engine/core/W.h"\n// #include "engine/app/Engine.h"\n'},
        }
        for name, files in cases.items():
            with self.subTest(name):
                problems, includes = run(files)
                self.assertEqual(problems, [])
                self.assertGreater(includes, 0)

    def test_forbidden_includes_name_file_and_line(self):
        cases = {
            "upward in the engine": ("engine/core/World.cpp", '#include "engine/core/World.h"\n\n#include "engine/app/Engine.h"\n', 3),
            "a row does not reach through its target": ("game/ui/Hud.cpp", '#include "engine/core/Log.h"\n', 1),
            "the engine names the game": ("engine/ui/Text.cpp", '#include "game/core/GMgr.h"\n', 1),
            "the game names the executable": ("game/core/GMgr.cpp", '#include "app/AutoplayBot.h"\n', 1),
            "nobody includes tests": ("app/M.cpp", '#include "tests/support/GameHarness.h"\n', 1),
            "a folder the table does not list": ("engine/ui/Text.cpp", '#include "engine/text/Font.h"\n', 1),
            "a file outside every row": ("engine/text/Font.cpp", '#include "engine/core/Asset.h"\n', 1),
        }
        for name, (path, text, line) in cases.items():
            with self.subTest(name):
                problems, _ = run({path: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f"{path}:{line}: "), problems[0])

    def test_bad_tables_are_reported(self):
        cases = {
            "no table": "# Layers\n\nnothing here\n",
            "an allowed use without a reason": TABLE.replace("| elements are components |", "| |"),
            "a folder not in backticks": TABLE.replace("| `engine/ui/` | `engine/core/` |", "| engine/ui | `engine/core/` |"),
        }
        for name, table in cases.items():
            with self.subTest(name):
                with self.assertRaises(check_layers.TableError):
                    run({"engine/core/A.cpp": '#include "engine/core/B.h"\n'}, table)

    def test_command_fails_when_nothing_is_scanned(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            (root / "docs").mkdir()
            (root / "docs" / "architecture.md").write_text(TABLE)
            (root / "engine").mkdir()
            self.assertEqual(check_layers.main(["--root", d, "engine"]), 1)


if __name__ == "__main__":
    unittest.main()
