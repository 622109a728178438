"""The module against korvane-measure on the same files: rows equal field for field."""

import os

import numpy
import pandas
import pytest

import korvane
from conftest import command_rows, with_values, write_png

OPTIONS = ["--descriptors", "--pixel-size", "0.0125"]


@pytest.fixture
def masks(tmp_path, square):
    """Mask files with known pixels: the square, a ring, two pieces at the edge, and none."""
    shapes = {"square": square}
    y, x = numpy.mgrid[0:40, 0:50]
    distance = numpy.hypot(y - 20, x - 24)
    shapes["ring"] = (distance < 15) & (distance > 6)
    pieces = numpy.zeros((30, 30), bool)
    pieces[0:5, 0:30] = True
    pieces[10:20, 12:16] = True
    shapes["pieces"] = pieces
    shapes["empty"] = numpy.zeros((8, 8), bool)
    paths = []
    for name, mask in shapes.items():
        paths.append(str(tmp_path / (name + ".png")))
        write_png(paths[-1], mask)
    return paths, shapes


def test_rows_equal_the_command_lines(masks):
    paths, shapes = masks
    expected = command_rows(*OPTIONS, *paths)
    options = {"descriptors": True, "pixel_size": 0.0125}
    rows = [korvane.measure_file(path, **options) for path in paths]
    assert [with_values(row) for row in rows] == expected
    # The row without measures has every key of the others, holding None.
    assert [list(row) for row in rows] == [list(rows[0])] * len(rows)
    for path, row in zip(paths[:-1], expected):
        pixels = korvane.read_mask(path)
        assert pixels.dtype == bool
        assert numpy.array_equal(pixels, shapes[os.path.basename(path)[:-4]])
        from_array = korvane.measure(pixels, descriptors=True, pixel_size=0.0125)
        assert with_values(from_array) == {k: v for k, v in row.items()
                                           if k not in ("file", "image_name")}


def test_many_files_in_parallel_give_a_table_in_input_order(masks, tmp_path):
    paths, _ = masks
    paths = paths * 5 + [str(tmp_path / "missing.png")]
    expected = command_rows("--pane", *paths)
    table = korvane.measure_files(paths, jobs=2, pane=True)
    assert isinstance(table, pandas.DataFrame)
    assert list(table["file"]) == paths
    assert [{k: v for k, v in row.items() if not pandas.api.types.is_scalar(v) or pandas.notna(v)}
            for row in table.to_dict("records")] == expected
    assert korvane.measure_files(paths[:3], jobs=1).equals(korvane.measure_files(paths[:3]))


def test_a_file_that_gives_no_mask(tmp_path):
    text = tmp_path / "notes.png"
    text.write_text("not a mask")
    assert with_values(korvane.measure_file(text)) == command_rows(str(text))[0]
    with pytest.raises(ValueError, match="notes.png: not an image"):
        korvane.read_mask(text)
    with pytest.raises(ValueError, match="jobs takes a whole number"):
        korvane.measure_files([text], jobs=0)
