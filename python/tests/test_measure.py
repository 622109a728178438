"""korvane.measure on arrays: known rows, every element type and layout, bad input."""

import threading

import numpy
import pytest

import korvane
from conftest import with_values

# The square's row, worked by hand in docs/MEASURES.md.
SQUARE_ROW = {
    "status": "measured", "area": 16, "perimeter": 13, "ra_metric": 31.2, "pa_metric": 43.8, "shape_factor": 0.84,
    "centroid": [12, 12], "boundary_count": 12, "inner_radius": 1, "radial_count": 11,
    "point_count": 9, "width": 20, "height": 20, "object": "white", "object_uncertain": False,
    "object_from_set": False, "cut_to_pane": False, "pieces": 1, "holes": 0,
    "touches_edge": False,
}


def lesion(height=450, width=600, seed=7):
    """A lesion-like blob with a ragged edge, a hole and a speck."""
    rng = numpy.random.default_rng(seed)
    y, x = numpy.mgrid[0:height, 0:width]
    angle = numpy.arctan2(y - height / 2, x - width / 2)
    radius = min(height, width) / 3 * (1 + 0.15 * numpy.sin(5 * angle + rng.uniform(0, 6)))
    mask = numpy.hypot(y - height / 2, x - width / 2) < radius
    mask[height // 2 - 3:height // 2 + 3, width // 2 - 4:width // 2 + 4] = False
    mask[5:8, 5:9] = True
    return mask


def test_the_square_in_every_element_type(square):
    for array in (square, square.astype(numpy.uint8) * 255, square.astype(numpy.int16) * 1000,
                  square.astype(numpy.uint64), square.astype(numpy.float32) * 0.5,
                  square.astype(numpy.float16), numpy.where(square, 1.0, -0.0)):
        assert with_values(korvane.measure(array)) == SQUARE_ROW, array.dtype
    # "white" takes every element that is not zero, negative ones too; "auto" the darker of
    # two, as -1 is.
    minus_one = square.astype(numpy.int16) * -1
    assert with_values(korvane.measure(minus_one, object="white")) == SQUARE_ROW
    assert with_values(korvane.measure(minus_one)) == dict(SQUARE_ROW, object="black")
    assert with_values(korvane.measure(~square, object="black")) \
        == dict(SQUARE_ROW, object="black")
    assert with_values(korvane.measure(square.tolist())) == SQUARE_ROW


def test_descriptors_and_millimetres(square):
    row = korvane.measure(square, pixel_size=0.5)
    assert {k: row[k] for k in SQUARE_ROW} == SQUARE_ROW
    assert {k for k, v in row.items() if v is None} == {"message", "error", "kept", "reason"}
    assert (row["axis_major"], row["feret_max"], row["convex_area"], row["euler_number"]) \
        == (pytest.approx(20 ** 0.5), pytest.approx(32 ** 0.5), 16, 1)
    assert (row["pixel_size_mm"], row["area_mm2"], row["perimeter_mm"]) == (0.5, 4, 6.5)
    assert korvane.measure(square, pixel_size="0.5") == row
    assert korvane.measure(square, descriptors=True).keys() < row.keys()


def test_an_empty_mask_gives_its_row_not_an_exception(square):
    for array in (numpy.zeros((5, 7), bool), numpy.ones((5, 7), bool), numpy.zeros((0, 3), int)):
        object_ = "black" if array.all() and array.size else "auto"
        row = korvane.measure(array, object=object_)
        assert set(with_values(row)) == {"status", "message", "reason"}
        assert row["status"] == "no_object" and row.keys() == korvane.measure(square).keys()
        assert row["message"] == "No object pixels, check whether you use 1-bit image"


def test_every_layout_gives_the_row_of_a_plain_copy():
    base = lesion()
    reference = korvane.measure(numpy.ascontiguousarray(base))
    assert reference["area"] > 50000 and reference["pieces"] == 2 and reference["holes"] == 1
    wide = numpy.zeros((450, 1800), bool)
    wide[:, ::3] = base
    layouts = {
        "fortran": numpy.asfortranarray(base),
        "transposed twice": base.T.copy().T,
        "every third column": wide[:, ::3],
        "uint8 in a wider int32 array": numpy.pad(base.astype(numpy.int32), 2)[2:-2, 2:-2],
        "one channel of RGB": numpy.dstack([base, ~base, base]).astype(numpy.uint8)[..., 0],
    }
    for name, array in layouts.items():
        assert not array.flags.c_contiguous or name == "transposed twice"
        assert korvane.measure(array) == reference, name
    # Reversed and stepped views measure the pixels they show.
    for view in (base[::-1], base[:, ::-1], base[::2, ::3], base.T):
        assert korvane.measure(view) == korvane.measure(numpy.ascontiguousarray(view))


def test_threads_measure_at_once_with_the_same_rows():
    masks = [lesion(seed=seed) for seed in range(4)]
    expected = [korvane.measure(mask, descriptors=True) for mask in masks]
    rows = [None] * len(masks)

    def work(i):
        rows[i] = korvane.measure(masks[i], descriptors=True)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(masks))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert rows == expected


@pytest.mark.parametrize("mask, error, says", [
    (numpy.zeros((4, 4, 3), numpy.uint8), ValueError, "give a 2-D mask; for colour images use "
                                                     "measure_file or pick a channel"),
    (numpy.zeros(16, bool), ValueError, "give a 2-D mask"),
    (numpy.array([[1, None], [0, 1]], dtype=object), TypeError, "dtype=bool"),
    (numpy.array([[0.0, numpy.nan], [1.0, 0.0]]), ValueError, "holds NaN"),
    (numpy.zeros((2, 2), complex), TypeError, "give a bool, integer or float array"),
])
def test_bad_input_is_told_what_to_give(mask, error, says):
    with pytest.raises(error, match=says.replace("(", r"\(")):
        korvane.measure(mask)


def test_bad_options_are_told_what_to_give(square):
    with pytest.raises(ValueError, match="object is"):
        korvane.measure(square, object="red")
    with pytest.raises(ValueError, match="above 0"):
        korvane.measure(square, pixel_size=0)
    with pytest.raises(ValueError, match="above 0"):
        korvane.measure(square, pixel_size="-1")
    with pytest.raises(ValueError, match="tables of sizes are for measure_file"):
        korvane.measure(square, pixel_size="sizes.csv")
    with pytest.raises(TypeError, match="unknown option colour"):
        korvane.measure_file("x.png", colour="white")
    with pytest.raises(ValueError, match="whole number from 0 to 255"):
        korvane.measure_file("x.png", threshold=0.5)
