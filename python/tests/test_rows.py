"""The module's rows against korvane-measure's JSON rows, key for key and in order."""

import glob
import os

import korvane
from conftest import command_rows, with_values, write_grey_png, write_png

import numpy

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data")

# Option sets as korvane-measure's command line and as the module's keywords.
OPTION_SETS = [
    ([], {}),
    (["--descriptors", "--pixel-size", "0.0125"], {"descriptors": True, "pixel_size": 0.0125}),
    (["--largest", "--fill-holes", "--descriptors"],
     {"largest": True, "fill_holes": True, "descriptors": True}),
    (["--pane"], {"pane": True}),
    (["--object", "white", "--threshold", "90"], {"object": "white", "threshold": 90}),
    (["--as-window", "--descriptors"], {"as_window": True, "descriptors": True}),
]


def typed(row):
    """The row's keys that hold a value, in order, each with its value."""
    return list(with_values(row).items())


def test_every_file_of_the_mask_sets_gives_the_commands_row():
    # Archives are korvane-measure's to open.
    paths = sorted(path for path in glob.glob(os.path.join(DATA, "mask-sets", "**", "*.*"),
                                              recursive=True) if not path.endswith(".zip"))
    paths += sorted(glob.glob(os.path.join(DATA, "bmp-suite", "*", "*.bmp")))
    assert len(paths) > 100
    for arguments, options in OPTION_SETS:
        expected = command_rows(*arguments, *paths)
        rows = korvane.measure_files(paths, jobs=3, **options)
        rows = rows.to_dict("records") if hasattr(rows, "to_dict") else rows
        one_by_one = [korvane.measure_file(path, **options) for path in paths]
        assert [typed(row) for row in one_by_one] == [typed(row) for row in expected], arguments
        assert len(rows) == len(expected)


def test_a_name_that_is_not_utf8_reads_as_the_json_row_gives_it(tmp_path):
    folder = os.fsencode(str(tmp_path))
    path = folder + b"/mask\xff\xfe\xc3.png"
    mask = numpy.zeros((9, 9), bool)
    mask[2:6, 3:7] = True
    write_png(os.fsdecode(path), mask)
    missing = folder + b"/gone\xe9.png"
    for name in (path, missing):
        assert typed(korvane.measure_file(name)) == typed(command_rows(name)[0])


def test_label_and_array_rows_have_the_types_of_the_json_rows(tmp_path):
    labels = numpy.zeros((12, 14), numpy.uint16)
    labels[1:5, 1:6] = 3
    labels[6:11, 7:13] = 9
    rows = korvane.measure_labels(labels, descriptors=True, pixel_size=0.5)
    path = str(tmp_path / "labels.png")
    write_grey_png(path, labels)
    expected = command_rows("--labels", "--descriptors", "--pixel-size", "0.5", path)
    for row in expected:
        del row["file"], row["image_name"]
    assert [typed(row) for row in rows] == [typed(row) for row in expected]
    mask = labels == 9
    write_png(path, mask)
    expected = command_rows("--largest", path)[0]
    del expected["file"], expected["image_name"]
    assert typed(korvane.measure(mask, largest=True)) == typed(expected)
