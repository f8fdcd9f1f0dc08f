#!/usr/bin/env python3
"""The include check on two fixture trees: one that keeps the layers, one with an include that
points up. Arguments: the checker, the fixture folder."""

import subprocess
import sys
import unittest

CHECKER, FIXTURES = sys.argv[1], sys.argv[2]


def check(tree):
    return subprocess.run([sys.executable, CHECKER, f"{FIXTURES}/{tree}"],
                          capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        run = check("clean")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")

    def test_upward_include_fails_and_names_it(self):
        run = check("upward")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("scan/Window.h:3: scan/ may not include app/MainMenu.h", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
