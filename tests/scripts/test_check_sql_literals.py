#!/usr/bin/env python3
"""The SQL literal check on a small tree: what it reports, what it lets pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-sql-literals")

TREE = {
    # Reported: statements in a controller, whole or in pieces, and in a raw string.
    "app/Controller.cpp": 'auto a = u"SELECT * FROM ExtraUsers"_s;\n'
                          'auto b = QStringLiteral("Name,PWord"\n'
                          '    " FROM Customer WHERE EMail=?");\n'
                          'auto c = R"x(DELETE FROM T)x";\n',
    "scan/Store.cpp": 'int n = 1\'000;\nq.exec("UPDATE T SET A = ?");\n',
    # Not reported: words in comments, ordinary texts, character literals.
    "app/Window.cpp": '// SELECT the row, then DELETE it\n/* EXEC */\n'
                      'auto t = tr("Select a file to delete");\nchar q = \'"\';\n'
                      'auto u = u"Update notice"_s;\n',
    # The places where statements belong, and tests and benchmarks.
    "data/LoginStatements.cpp": 'auto s = u"SELECT 1"_s;\n',
    "data/ScanStatements.h": '// "INSERT"\nauto s = "INSERT INTO T VALUES (?)";\n',
    "platform/sql/SqlDialect.cpp": 'auto s = "EXEC sp_executesql @sql;";\n',
    "host/postgresql/x.h": 'auto s = "SELECT 1";\n',
    "tests/app/test_X.cpp": 'auto s = "SELECT 1";\n',
    "bench/bench_X.cpp": 'auto s = "SELECT 1";\n',
    "build-test/gen.cpp": 'auto s = "SELECT 1";\n',
    # A data file that is not a statements unit is checked like any other.
    "data/LocalStore.cpp": 'auto s = "SELECT COUNT(*) FROM DocText";\n',
}


def run(root):
    result = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    return result.returncode, [line.split(": ", 1)[0] for line in result.stdout.splitlines()]


class CheckSqlLiterals(unittest.TestCase):
    def test_reports_each_literal_outside_the_statements_units(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in TREE.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            code, found = run(root)
            self.assertEqual(code, 1)
            self.assertEqual(found, ["app/Controller.cpp:1", "app/Controller.cpp:3",
                                     "app/Controller.cpp:4", "data/LocalStore.cpp:1",
                                     "scan/Store.cpp:2"])

            for path in ("app/Controller.cpp", "scan/Store.cpp", "data/LocalStore.cpp"):
                os.remove(os.path.join(root, path))
            self.assertEqual(run(root), (0, []))


if __name__ == "__main__":
    unittest.main()
