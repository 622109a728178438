"""Paths in every form open() takes them, and what is not a list of paths."""

import glob
import os
import pathlib

import pytest

import korvane
from conftest import command_rows, with_values, write_png


def test_any_path_open_takes_is_measured(tmp_path, square):
    # A name that is not UTF-8, as glob and os.listdir give it: surrogate-escaped.
    folder = os.fsencode(tmp_path)
    raw = os.path.join(folder, b"l\xe9sion.png")
    write_png(raw, square)
    write_png(tmp_path / "plain.png", square)
    found = sorted(glob.glob(os.path.join(str(tmp_path), "*.png")))
    assert found[0].endswith("l\udce9sion.png")
    expected = command_rows(raw, os.path.join(folder, b"plain.png"))
    assert expected[0]["file_bytes"] and expected[0]["area"] == 16
    for paths in (found, [raw, os.path.join(folder, b"plain.png")],
                  [pathlib.Path(path) for path in found]):
        assert [with_values(korvane.measure_file(path)) for path in paths] == expected
        table = korvane.measure_files(paths, jobs=2)
        assert [with_values(row) for row in table.to_dict("records")] == expected
        assert korvane.read_mask(paths[0]).sum() == 16


@pytest.mark.parametrize("paths", ["mask.png", b"mask.png", pathlib.Path("mask.png")])
def test_one_path_where_a_list_is_wanted_is_refused(paths):
    with pytest.raises(TypeError) as raised:
        korvane.measure_files(paths)
    assert str(raised.value) == ("measure_files takes a list of paths, not one path: give "
                                 "[path], or measure_file(path) for one file")


def test_what_is_no_path_is_refused_by_its_type():
    with pytest.raises(TypeError) as raised:
        korvane.measure_files(["a.png", 7])
    assert str(raised.value) == "expected str, bytes or os.PathLike object, not int"
