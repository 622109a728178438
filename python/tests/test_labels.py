"""korvane.measure_labels: korvane-measure --labels's rows, each the row of the label alone."""

import numpy
import pytest

import korvane
from conftest import command_rows, with_values, write_grey_png


def cells():
    """Touching cells, a cell in two pieces, a cell with a hole, a cell on the edge and a large
    sparse label value."""
    labels = numpy.zeros((24, 30), numpy.uint32)
    labels[2:8, 2:8] = 1
    labels[2:8, 8:12] = 2            # touches 1
    labels[10:13, 2:5] = 3
    labels[15:17, 6:9] = 3           # 3 in two pieces
    labels[12:19, 14:21] = 70001
    labels[14:16, 16:18] = 0         # a hole in 70001
    labels[20:24, 25:30] = 4         # on the bottom and right edges
    return labels


def expected_rows(labels, **options):
    rows = []
    for label in numpy.unique(labels[labels != 0]):
        ys, xs = numpy.nonzero(labels == label)
        box = [int(xs.min()), int(ys.min()), int(xs.max() - xs.min() + 1),
               int(ys.max() - ys.min() + 1)]
        rows.append({**korvane.measure(labels == label, **options), "label": int(label),
                     "bbox": box, "object": "label"})
    return rows


def test_each_row_is_the_row_of_the_label_alone():
    labels = cells()
    for options in ({}, {"descriptors": True, "pixel_size": 0.25},
                    {"largest": True, "fill_holes": True}):
        rows = korvane.measure_labels(labels, jobs=2, **options)
        assert rows == expected_rows(labels, **options), options
    rows = korvane.measure_labels(labels)
    assert [row["label"] for row in rows] == [1, 2, 3, 4, 70001]
    assert (rows[2]["pieces"], rows[4]["holes"], rows[3]["touches_edge"]) == (2, 1, True)


def test_rows_equal_the_command_lines_for_the_same_label_file(tmp_path):
    labels = numpy.where(cells() == 70001, 40000, cells()).astype(numpy.uint16)
    path = str(tmp_path / "cells.png")
    write_grey_png(path, labels)
    expected = [{k: v for k, v in row.items() if k not in ("file", "image_name")}
                for row in command_rows("--labels", "--descriptors", path)]
    assert [with_values(row) for row in korvane.measure_labels(labels, descriptors=True)] \
        == expected
    assert [row["label"] for row in expected] == [1, 2, 3, 4, 40000]


def test_every_container_and_layout_gives_the_same_rows():
    labels = cells()
    small = numpy.where(labels == 70001, 5, labels)
    reference = korvane.measure_labels(small)
    for dtype in (numpy.uint8, numpy.int8, numpy.uint16, numpy.int16, numpy.int32, numpy.int64,
                  numpy.uint64):
        assert korvane.measure_labels(small.astype(dtype)) == reference, dtype
    assert korvane.measure_labels(numpy.asfortranarray(small)) == reference
    wide = numpy.zeros((24, 90), numpy.uint16)
    wide[:, ::3] = small
    assert korvane.measure_labels(wide[:, ::3]) == reference
    assert korvane.measure_labels(small[::-1, ::-1]) \
        == korvane.measure_labels(numpy.ascontiguousarray(small[::-1, ::-1]))
    assert korvane.measure_labels(numpy.zeros((4, 4), numpy.uint8)) == []


@pytest.mark.parametrize("labels, error, says", [
    (numpy.array([[0, -1], [2, 2]], numpy.int16), ValueError, "negative"),
    (numpy.array([[0, 2 ** 40]], numpy.int64), ValueError, "labels go from 1 to 4294967295"),
    (numpy.zeros((3, 3), numpy.float32), TypeError, "labels are integers"),
    (numpy.zeros((3, 3, 3), numpy.uint16), ValueError, "give a 2-D mask"),
])
def test_bad_labels_are_told_what_to_give(labels, error, says):
    with pytest.raises(error, match=says):
        korvane.measure_labels(labels)


def test_the_table_form_holds_the_rows_values_column_by_column():
    labels = cells()
    parts = {"bbox": ("bbox_x", "bbox_y", "bbox_width", "bbox_height"),
             "centroid": ("centroid_x", "centroid_y")}
    types = {"text": object, "flag": bool, "count": numpy.int64, "rounded": numpy.float64,
             "real": numpy.float64}
    kinds = {name: kind for name, _, kind in korvane._korvane.json_fields()}
    for options in ({}, {"descriptors": True, "pixel_size": 0.25},
                    {"largest": True, "fill_holes": True}):
        rows = korvane.measure_labels(labels, **options)
        table = korvane.measure_labels_table(labels, jobs=2, **options)
        names = [name for key in rows[0] for name in parts.get(key, (key,))]
        assert list(table) == names, options
        for key in rows[0]:
            for part, name in enumerate(parts.get(key, (key,))):
                column = table[name]
                assert column.shape == (len(rows),) and column.dtype == types.get(
                    kinds[key], numpy.int64), name
                values = [row[key][part] if key in parts else row[key] for row in rows]
                assert column.tolist() == values, (options, name)
    empty = korvane.measure_labels_table(numpy.zeros((3, 3), numpy.uint16))
    assert list(empty) == list(korvane.measure_labels_table(labels))
    assert all(column.shape == (0,) for column in empty.values())


def test_labels_in_either_byte_order_are_the_same_labels():
    labels = numpy.where(cells() == 70001, 300, cells())
    reference = korvane.measure_labels(labels.astype(numpy.uint16))
    assert [row["label"] for row in reference] == [1, 2, 3, 4, 300]
    for dtype in (">u2", "<u2", ">i2", ">i4", ">u4", ">i8", ">u8"):
        array = labels.astype(dtype)
        assert korvane.measure_labels(array) == reference, dtype
        assert korvane.measure_labels_table(array)["label"].tolist() == [1, 2, 3, 4, 300], dtype
    for dtype in (">u2", ">i4", ">f4", ">f8"):
        square = (labels == 1).astype(dtype)
        assert korvane.measure(square) == korvane.measure(labels == 1), dtype


def test_arrays_saved_by_numpy_give_the_rows_of_the_same_labels_as_png(tmp_path):
    labels = numpy.where(cells() == 70001, 40000, cells()).astype(numpy.uint16)
    png = str(tmp_path / "cells.png")
    write_grey_png(png, labels)
    expected = [{k: v for k, v in row.items() if k not in ("file", "image_name")}
                for row in command_rows("--labels", "--descriptors", png)]
    arrays = {"u2": labels, "i8": labels.astype(numpy.int64),
              "big-u4": labels.astype(">u4"), "fortran-i4": numpy.asfortranarray(labels, "<i4")}
    for name, array in arrays.items():
        path = str(tmp_path / (name + ".npy"))
        numpy.save(path, array, allow_pickle=False)
        rows = [{k: v for k, v in row.items() if k not in ("file", "image_name")}
                for row in command_rows("--labels", "--descriptors", path)]
        assert rows == expected, name
    objects = str(tmp_path / "objects.npy")
    numpy.save(objects, numpy.array([[1, None]], dtype=object), allow_pickle=True)
    assert command_rows("--labels", objects)[0]["error"] == (
        "NPY: the array holds Python objects, which are read only by unpickling: only integer "
        "arrays are read.")
