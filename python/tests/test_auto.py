"""measure(array) with object="auto": an integer or float array's object found by
korvane-measure's own rule for a file of the same pixels; a bool array taken as it is."""

import warnings

import numpy
import pytest

import korvane
from conftest import command_rows, with_values, write_grey_png, write_grey_tiff


def blob(height=120, width=160, seed=3):
    """A lesion-like blob with a ragged edge, off the frame: as a distance inside its edge
    (positive within)."""
    rng = numpy.random.default_rng(seed)
    y, x = numpy.mgrid[0:height, 0:width]
    angle = numpy.arctan2(y - height / 2, x - width / 2)
    radius = min(height, width) / 3 * (1 + 0.15 * numpy.sin(5 * angle + rng.uniform(0, 6)))
    return radius - numpy.hypot(y - height / 2, x - width / 2)


def frame_filling(height=150, width=200, corner=42):
    """A rounded rectangle filling the frame but its corners: 95 % of the image, more than
    half of its outermost ring."""
    y, x = numpy.mgrid[0:height, 0:width]
    dy = numpy.maximum(numpy.abs(y - (height - 1) / 2) - ((height - 1) / 2 - corner), 0)
    dx = numpy.maximum(numpy.abs(x - (width - 1) / 2) - ((width - 1) / 2 - corner), 0)
    return numpy.hypot(dy, dx) <= corner


def grey_photo(height=120, width=160, seed=5):
    """A gradient with noise: levels spread through the whole image."""
    rng = numpy.random.default_rng(seed)
    y, x = numpy.mgrid[0:height, 0:width]
    levels = 40 + 150 * x / width + 30 * numpy.sin(y / 9) + rng.normal(0, 12, (height, width))
    return numpy.clip(levels, 0, 255).astype(numpy.uint8)


def soft_edged():
    """The blob, 255 inside, its edge a ramp over about four pixels."""
    return numpy.clip(128 + 32 * blob(), 0, 255).astype(numpy.uint8)


def three_labels():
    labels = numpy.zeros((40, 60), numpy.uint8)
    labels[5:15, 5:20], labels[20:35, 10:25], labels[8:30, 35:55] = 1, 2, 3
    return labels


# Each hard case: its pixels, and the row's object and area where they are known.
CASES = {
    "white-background silhouette": (numpy.where(blob() > 0, 0, 255).astype(numpy.uint8),
                                     "black", int((blob() > 0).sum())),
    "soft-edged mask": (soft_edged(), "white", int((soft_edged() >= 128).sum())),
    "16-bit 0/1 mask": ((blob() > 0).astype(numpy.uint16), "white", int((blob() > 0).sum())),
    "frame-filling lesion": (numpy.where(frame_filling(), 255, 0).astype(numpy.uint8), "white",
                             int(frame_filling().sum())),
    "grey photo": (grey_photo(), None, None),
    # Light from mid-scale of the 16-bit grey the floats become: 128 x 257 of 65535.
    "float32 0 to 1 mask": (numpy.clip(0.5 + blob() / 8, 0, 1).astype(numpy.float32), "white",
                            int((0.5 + blob() / 8 >= 128 * 257 / 65535).sum())),
    # Both values below mid-scale: the lighter of the two.
    "float32 0/0.5 mask": ((blob() > 0).astype(numpy.float32) / 2, "white",
                           int((blob() > 0).sum())),
    "signed 16-bit 0/-1 mask": (-(blob() > 0).astype(numpy.int16), "black",
                                int((blob() > 0).sum())),
    "float64 0/1 mask": ((blob() > 0).astype(numpy.float64), "white", int((blob() > 0).sum())),
    "signed 8-bit silhouette": (numpy.where(blob() > 0, -100, 100).astype(numpy.int8),
                                "black", int((blob() > 0).sum())),
    "32-bit mask": ((blob() > 0).astype(numpy.uint32) * 70000, "white",
                    int((blob() > 0).sum())),
    "label image": (three_labels(), None, None),
}


def command_row(tmp_path, pixels, *arguments):
    """korvane-measure's row for the pixels saved as a PNG (8 or 16-bit unsigned) or a TIFF,
    without the keys that name the file, and with the module's names for what to change."""
    if pixels.dtype in (numpy.uint8, numpy.uint16):
        path = tmp_path / "mask.png"
        write_grey_png(path, pixels)
    else:
        path = tmp_path / "mask.tif"
        write_grey_tiff(path, pixels)
    row = command_rows(*arguments, str(path))[0]
    del row["file"]
    row.pop("image_name", None)
    if "reason" in row:
        row["reason"] = row["reason"].replace("give --threshold", "give threshold=") \
            .replace("--labels measures", "measure_labels measures")
    return row


@pytest.mark.parametrize("name", CASES)
def test_the_row_is_the_command_lines_for_the_same_pixels(name, tmp_path):
    pixels, object_, area = CASES[name]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        row = with_values(korvane.measure(pixels))
    assert row == command_row(tmp_path, pixels)
    if area is not None:
        assert (row["status"], row["object"], row["area"]) == ("measured", object_, area)
    assert with_values(korvane.measure(pixels, descriptors=True)) \
        == command_row(tmp_path, pixels, "--descriptors")


def test_a_photo_and_a_label_image_are_told_in_the_modules_words():
    assert with_values(korvane.measure(grey_photo())) == {
        "status": "not_a_mask",
        "reason": "not a mask: a photo-like image with 242 grey levels; give threshold= to "
                  "measure it anyway"}
    assert with_values(korvane.measure(three_labels())) == {
        "status": "label_image",
        "reason": "3 labels; measure_labels measures each"}


def test_a_threshold_splits_as_the_command_lines_does(tmp_path):
    for pixels in (grey_photo(), soft_edged()):
        for threshold in (60, 200):
            assert with_values(korvane.measure(pixels, threshold=threshold)) \
                == command_row(tmp_path, pixels, "--threshold", str(threshold))
    for bad in ({"threshold": 256}, {"threshold": True}, {"threshold": 9, "object": "white"}):
        with pytest.raises(ValueError, match="threshold"):
            korvane.measure(soft_edged(), **bad)
    with pytest.raises(ValueError, match="a bool array, or \"white\" and \"black\", name"):
        korvane.measure(blob() > 0, threshold=9)


TRUE_MAY_BE_BACKGROUND = (
    "the True elements touch all four edges of the mask and lie where a background does (most "
    "of its outermost ring, or its corners around one piece of False): True may be the "
    "background; measure(~mask) measures the False elements")


def test_a_bool_array_is_taken_as_it_is_and_warns_where_true_is_a_background():
    background = blob() <= 0
    with pytest.warns(UserWarning) as caught:
        row = with_values(korvane.measure(background))
    assert [str(warning.message) for warning in caught] == [TRUE_MAY_BE_BACKGROUND]
    assert caught[0].filename == __file__
    assert (row["object"], row["area"], row["touches_edge"]) \
        == ("white", int(background.sum()), True)
    # Four corners around one piece of False: the background a frame-filling lesion leaves.
    with pytest.warns(UserWarning, match="True may be the background"):
        korvane.measure(~frame_filling())
    # The lesion filling the frame, the object a blob, True touching three edges only: no
    # warning; "black" asks for the False elements.
    three_edges = numpy.ones((30, 30), bool)
    three_edges[:, -1] = False
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        for mask in (frame_filling(), blob() > 0, three_edges):
            assert with_values(korvane.measure(mask))["object"] == "white"
        assert with_values(korvane.measure(background, object="black"))["area"] \
            == int((~background).sum())


def test_bad_grey_arrays_are_told_what_to_give():
    with pytest.raises(ValueError, match="holds an infinite value"):
        korvane.measure(numpy.array([[0.0, numpy.inf], [1.0, 0.0]]))
    with pytest.raises(ValueError, match="this array holds -1 to 4294967296"):
        korvane.measure(numpy.array([[-1, 2 ** 32], [0, 0]]))
