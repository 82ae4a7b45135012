#!/usr/bin/env python3
"""The id generator turns the resource tables into ResourceIds.h and stops on a faulty table with
one line that names the table line and the fault."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

GENERATOR = pathlib.Path(__file__).resolve().parents[2] / "resources" / "generate_ids.py"
DIALOG = '<ui version="4.0"><widget class="QDialog" name="d5000">' \
         '<widget class="QLabel" name="c1001"/></widget></ui>\n'
GOOD_TEXTS = "5303\tProgram\n5855\tIdsFileCannotOpen\tFile %1 cannot be opened.\n"
GOOD_CONTROLS = "# comment\n1001\tIdcAboutBuildTime\t5000\n"
GOOD_DIALOGS = "# comment\n5000\tIddAbout\n"

# name, strings.tsv, controls.tsv, dialogs.tsv, the line the generator must print
FAULTS = [
    ("DuplicateName", GOOD_TEXTS + "5856\tIdsFileCannotOpen\tOther\n", GOOD_CONTROLS,
     GOOD_DIALOGS,
     "strings.tsv:3: duplicate name IdsFileCannotOpen (also strings.tsv:2)"),
    ("DuplicateTextId", GOOD_TEXTS + "5855\tAgain\n", GOOD_CONTROLS, GOOD_DIALOGS,
     "strings.tsv:3: duplicate text id 5855 (also strings.tsv:2)"),
    ("DuplicateControlId", GOOD_TEXTS, GOOD_CONTROLS + "1001\tIdcAgain\t5000\n", GOOD_DIALOGS,
     "controls.tsv:3: duplicate control id 1001 (also controls.tsv:2)"),
    ("NameSharedByTextAndControl", GOOD_TEXTS, "1001\tIdsFileCannotOpen\t5000\n", GOOD_DIALOGS,
     "controls.tsv:1: name 'IdsFileCannotOpen' must be an identifier starting with Idc"),
    ("ControlNotInDialog", GOOD_TEXTS, "1002\tIdcAboutOther\t5000\n", GOOD_DIALOGS,
     "controls.tsv:1: control 1002 (IdcAboutOther) is not in 5000"),
    ("ControlInNoDialog", GOOD_TEXTS, "1001\tIdcAboutBuildTime\t\n", GOOD_DIALOGS,
     "controls.tsv:1: control IdcAboutBuildTime names no dialog"),
    ("NameNoIdentifier", "5855\tIds File\tText\n", GOOD_CONTROLS, GOOD_DIALOGS,
     "strings.tsv:1: name 'Ids File' must be an identifier starting with Ids"),
    ("IdNotDecimal", "0x5855\tText\n", GOOD_CONTROLS, GOOD_DIALOGS,
     "strings.tsv:1: '0x5855' is no decimal id"),
    ("DuplicateDialogId", GOOD_TEXTS, GOOD_CONTROLS, GOOD_DIALOGS + "5000\tIddAgain\n",
     "dialogs.tsv:3: duplicate dialog id 5000 (also dialogs.tsv:2)"),
    ("DialogWithoutLayout", GOOD_TEXTS, GOOD_CONTROLS, "5001\tIddAutomaticExport\n",
     "dialogs.tsv:1: dialog 5001 (IddAutomaticExport) has no layout dialogs/5001.ui"),
    ("DialogNameNotIdd", GOOD_TEXTS, GOOD_CONTROLS, "5000\tIdcAbout\n",
     "dialogs.tsv:1: name 'IdcAbout' must be an identifier starting with Idd"),
    ("NameSharedByControlAndDialog", GOOD_TEXTS, "1001\tIddAbout\t5000\n", GOOD_DIALOGS,
     "controls.tsv:1: name 'IddAbout' must be an identifier starting with Idc"),
]


def generate(texts, controls, dialogs):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "dialogs").mkdir()
        (root / "dialogs" / "5000.ui").write_text(DIALOG)
        (root / "strings.tsv").write_text(texts)
        (root / "controls.tsv").write_text(controls)
        (root / "dialogs.tsv").write_text(dialogs)
        output = root / "out" / "ResourceIds.h"
        run = subprocess.run([sys.executable, str(GENERATOR), str(root), str(output)],
                             capture_output=True, text=True)
        return run, output.read_text() if output.exists() else None


class Generator(unittest.TestCase):
    def test_writes_the_named_ids(self):
        run, header = generate(GOOD_TEXTS, GOOD_CONTROLS, GOOD_DIALOGS)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("inline constexpr unsigned IdsFileCannotOpen = 5855;", header)
        self.assertIn("inline constexpr int IdcAboutBuildTime = 1001;", header)
        self.assertIn('{"IdcAboutBuildTime", IdcAboutBuildTime, "5000"},', header)
        self.assertIn("inline constexpr int IddAbout = 5000;", header)
        self.assertIn('{"IddAbout", IddAbout},', header)
        self.assertNotIn("5303", header)

    def test_faulty_tables_stop_with_one_line(self):
        for name, texts, controls, dialogs, message in FAULTS:
            with self.subTest(name):
                run, header = generate(texts, controls, dialogs)
                self.assertNotEqual(run.returncode, 0)
                self.assertEqual(run.stderr, f"resource ids: {message}\n")
                self.assertIsNone(header)


if __name__ == "__main__":
    unittest.main()
