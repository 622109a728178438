"""Korvane: the shape of segmented objects in masks, measured from Python.

The same engine and digits as ``korvane-measure``: every function returns the fields of that
program's JSON rows (``--format json``), with the same names and values.

    >>> import numpy, korvane
    >>> mask = numpy.zeros((20, 20), dtype=bool)
    >>> mask[10:14, 10:14] = True
    >>> row = korvane.measure(mask)
    >>> row["area"], row["perimeter"], row["ra_metric"], row["pa_metric"], row["shape_factor"]
    (16, 13, 31.2, 43.8, 0.84)

Functions:
    measure(mask)           a 2-D numpy array (bool, integer or float) -> one row (dict)
    measure_labels(labels)  a 2-D integer label array -> one row per non-zero label (list)
    measure_labels_table(labels)
                            the same as columns: a dict of 1-D numpy arrays, one element a label
    measure_file(path)      a mask file read as korvane-measure reads it -> dict
    measure_files(paths)    many files, measured in parallel -> pandas.DataFrame (or list of dicts)
    meta(**options)         the empty DataFrame measure_files gives with the options, for Dask
    read_mask(path)         the pixels korvane-measure measures for a file -> 2-D bool array
    __version__             the version of korvane-measure whose engine this is

Every row of a call has the same keys, those of its kind with the options given: a key whose
field a row has no value for (the measures of a file that gave no mask) holds None. Each field
has one type whatever its value: measures are floats even when whole (60.0), counts ints, flags
bools. pandas is imported only when a DataFrame is asked for.

The fields of a row are listed under measure: help(korvane.measure).
"""

import decimal as _decimal
import functools as _functools
import numbers as _numbers
import os as _os
import warnings as _warnings

import numpy as _numpy

from . import _korvane

__all__ = ["measure", "measure_labels", "measure_labels_table", "measure_file", "measure_files",
           "meta", "read_mask"]
__version__ = _korvane.version

# The options of measure_file, measure_files and read_mask: korvane-measure's options, with "_"
# for "-" (--fill-holes is fill_holes).
_FILE_OPTIONS = ("object", "threshold", "pane", "whole", "as_window", "largest", "fill_holes",
                 "descriptors", "pixel_size")
# Every row's fields, for the functions' help.
_FIELDS = """
    Fields of a row (every one is defined in docs/MEASURES.md):
        area, perimeter, ra_metric, pa_metric, shape_factor   the five measures
        centroid             [x, y], rounded to whole pixels
        boundary_count, inner_radius, radial_count, point_count
                             what the five are derived from
        status               "measured", or why not: "no_object", "not_found", "not_an_image",
                             "not_a_mask", "unreadable", "too_large"
        width, height        the mask's size
        object, object_uncertain
                             which class was measured ("black", "white": the darker or the
                             lighter; "opaque": drawn in alpha; "label": one of a label image),
                             and whether the choice was a guess (both classes share the
                             image's border almost evenly, or what lies in its corners could
                             be objects as well as what a frame-filling one leaves)
        object_from_set      always False here: only korvane-measure's sets of masks decide
                             an image's class
        label, bbox          in measure_labels' rows: the label, and [x, y, width, height] of
                             the smallest box holding its pixels
        cut_to_pane          measured only as far as it lies on the window's 400 x 449 pane
        pieces, holes, touches_edge
                             checks that catch a wrong mask
        kept                 "largest piece" and/or "holes filled", when asked for
        message, error, reason
                             why a row has no measures, or what else is known about them
        file, file_bytes, image_name
                             in a file's row: its name (file_bytes: the name's exact bytes in
                             base64 when they are not UTF-8), and the name of the image
    with descriptors=True also axis_major, axis_minor, eccentricity, orientation,
    asymmetry_major, asymmetry_minor, feret_max, feret_max_angle, feret_min, convex_area,
    solidity, perimeter_crofton, circularity, equivalent_diameter, euler_number; with a
    pixel_size also pixel_size_mm, area_mm2, perimeter_mm, perimeter_crofton_mm, feret_max_mm,
    feret_min_mm, axis_major_mm, axis_minor_mm, equivalent_diameter_mm (and the descriptors).
    A mask with nothing to measure gives its "status" with "message" and "reason", and None for
    every measure; a file that cannot be read its "status" with "error" (and "reason" where more
    is known). A field without a value is None in every kind of row.
"""
# The fields that name a file; an array has none.
_FILE_FIELDS = ("file", "file_bytes", "image_name")
# Every field korvane-measure's JSON rows can have, in their order, as (name, group, kind): the
# group says which rows have it, the kind its type.
_JSON_FIELDS = tuple(_korvane.json_fields())
_REAL_KINDS = ("rounded", "real")
# A DataFrame column's type for each kind of field: the nullable ones for counts and flags, as a
# row without measures has none, so that a column's type never depends on the rows.
_COLUMN_TYPES = {"text": object, "flag": "boolean", "count": "Int64", "rounded": "float64",
                 "real": "float64", "numbers": object}


@_functools.lru_cache(maxsize=None)
def _layout(source, descriptors, millimetres):
    """The fields every row of a call has, as ((name, kind), ...), and the names of those that
    hold floats: source is "array", "labels" or "file"; descriptors and millimetres say
    whether the options ask for those fields."""
    groups = {"every", "measured"}
    if source == "labels":
        groups.add("object")
    if descriptors or millimetres:
        groups.add("descriptors")
    if millimetres:
        groups.add("millimetres")
    fields = tuple((name, kind) for name, group, kind in _JSON_FIELDS
                   if group in groups and (source == "file" or name not in _FILE_FIELDS))
    return fields, tuple(name for name, kind in fields if kind in _REAL_KINDS)


def _file_layout(checked):
    """The layout of measure_file's and measure_files' rows with checked options."""
    millimetres = checked.get("pixel_size") is not None
    return _layout("file", bool(checked.get("descriptors")), millimetres)


def _typed(row, layout):
    """A row with every field of its layout, in order: None where it has no value, floats as
    floats even when whole (JSON writes 60.0 as 60)."""
    fields, reals = layout
    typed = {name: row.get(name) for name, _ in fields}
    for name in reals:
        value = typed[name]
        if value is not None:
            typed[name] = float(value)
    return typed


def _frame_of_columns(columns, layout):
    """A DataFrame of the compiled half's columns, in the layout's order and types: a count or
    flag comes as its values and whether each is missing."""
    import pandas
    fields, _ = layout
    if list(columns) != [name for name, _ in fields]:
        raise RuntimeError("the compiled half gave the columns %s for %s"
                           % (list(columns), [name for name, _ in fields]))
    length = len(next(iter(columns.values()))) if columns else 0
    index = pandas.RangeIndex(length)
    frame = {}
    for name, kind in fields:
        column = columns[name]
        if kind == "count":
            column = pandas.arrays.IntegerArray(*column)
        elif kind == "flag":
            column = pandas.arrays.BooleanArray(*column)
        frame[name] = pandas.Series(column, index=index, copy=False)
    return pandas.DataFrame(frame, index=index, copy=False)


def _path(path):
    """A path as the system takes it, whatever form open() takes it in: str (names that are
    not UTF-8 come from glob and os.listdir surrogate-escaped), bytes or os.PathLike."""
    return _os.fsencode(path)


def _native(array):
    """The array in this machine's byte order: a copy only when it is not."""
    if array.dtype.byteorder in "=|" or array.dtype.isnative:
        return array
    return array.astype(array.dtype.newbyteorder("="))


def _pixel_size_text(pixel_size):
    """The pixel size as korvane-measure's --pixel-size reads it: the shortest decimal that is
    the float given (0.0125, not 0.012500000000000001), or the text given."""
    if pixel_size is None:
        return None
    if isinstance(pixel_size, (str, _os.PathLike)):
        return _os.fspath(pixel_size)
    if isinstance(pixel_size, bool) or not isinstance(pixel_size, _numbers.Real):
        raise TypeError("pixel_size takes millimetres per pixel as a number, such as 0.0125, "
                        "or a FILE.csv table of them")
    value = float(pixel_size)
    if not value > 0 or value == float("inf"):
        raise ValueError("pixel_size takes millimetres per pixel above 0, such as 0.0125")
    return format(_decimal.Decimal(repr(value)), "f")


def _array_pixel_size(pixel_size):
    """The pixel size of an array, which has no name to look up in a table."""
    size = _pixel_size_text(pixel_size)
    if size is not None and size.lower().endswith(".csv"):
        raise ValueError("an array takes its pixel size in millimetres, such as 0.0125; tables of "
                         "sizes are for measure_file and measure_files")
    return size


def _checked_options(options, names):
    unknown = sorted(set(options) - set(names))
    if unknown:
        raise TypeError("unknown option %s; the options are %s"
                        % (", ".join(unknown), ", ".join(names)))
    checked = dict(options)
    if checked.get("object", "auto") not in ("auto", "black", "white"):
        raise ValueError('object is "auto" (the class covering less of the image\'s border), '
                         '"black" or "white"')
    threshold = checked.get("threshold")
    if threshold is not None:
        if isinstance(threshold, bool) or not isinstance(threshold, _numbers.Integral) \
                or not 0 <= threshold <= 255:
            raise ValueError("threshold takes a whole number from 0 to 255")
        checked["threshold"] = int(threshold)
    for flag in ("pane", "whole", "as_window", "largest", "fill_holes", "descriptors"):
        if flag in checked:
            checked[flag] = bool(checked[flag])
    if checked.get("pane") and checked.get("whole"):
        raise ValueError("pane and whole contradict each other; give one")
    if checked.get("as_window") and (
            checked.get("object", "auto") != "auto" or threshold is not None
            or any(checked.get(flag) for flag in ("whole", "largest", "fill_holes"))):
        raise ValueError("as_window measures exactly as the window does: leave out object, "
                         "threshold, whole, largest and fill_holes")
    if "pixel_size" in checked:
        checked["pixel_size"] = _pixel_size_text(checked["pixel_size"])
    return checked


def measure(mask, *, descriptors=False, pixel_size=None, object="auto", threshold=None,
            largest=False, fill_holes=False):
    """Measure the object of a 2-D mask array; one row, as korvane-measure's JSON gives.

    mask: a 2-D numpy array (or anything numpy.asarray takes) of bool, integers or floats, in
        any layout (slices, transposes and steps are read where they lie, not copied). The
        whole array is measured: row 0 is the top, column 0 the left.
    object: which elements are the object.
        "auto" (the default): a bool array as it is, True the object (with a UserWarning when
            True touches all four edges where a background lies); an integer or float array
            by korvane-measure's own rule for a mask file of the same pixels: split into light
            and dark at mid-scale of its type (between its two values when it has only two),
            the object the class covering less of the image's outermost ring (or the one piece
            a frame-filling object leaves background corners around), and an array whose
            values spread like a photo's is not measured (status "not_a_mask"). Integers of 8,
            16 and 32 bits are grey of that size (signed ones from their most negative value to
            their largest); 64-bit ones are narrowed to 32 bits; floats are judged on the range
            they use: within 0 to 1, 1 is white; within 0 to 255, 255; else their lowest and
            highest value are black and white.
        "white": True, or not zero; "black": False, or zero.
    threshold: 0-255, with object "auto" on integers or floats: where light and dark are
        split, on the 8-bit scale of the type (korvane-measure's --threshold); the photo test
        is then left out.
    descriptors: add the shape descriptors (axes, Feret diameters, solidity, ...).
    pixel_size: millimetres per pixel (a number, or text such as "0.0125"); adds the areas and
        lengths in millimetres, and the descriptors.
    largest, fill_holes: keep only the largest 8-connected piece, fill the holes, before
        measuring (korvane-measure's --largest and --fill-holes).

    Returns a dict with the fields of korvane-measure's JSON row for the same pixels, without
    "file" and "image_name"; "object" is "white" when the non-zero (or light) elements are
    measured, "black" for the zero (or dark) ones. A mask without object pixels gives the row
    with status "no_object", "message" and "reason" rather than an exception.

    Raises ValueError for an array that is not 2-D or holds NaN or infinities, TypeError for
    an element type that is no number; the message says what to give instead. The GIL is
    released while measuring, so threads measure in parallel.
    """
    if object not in ("auto", "white", "black"):
        raise ValueError('object is "auto", "white" (True or non-zero is the object) or '
                         '"black" (False or zero is the object)')
    size = _array_pixel_size(pixel_size)
    array = _numpy.asarray(mask)
    if threshold is not None:
        if isinstance(threshold, bool) or not isinstance(threshold, _numbers.Integral) \
                or not 0 <= threshold <= 255:
            raise ValueError("threshold takes a whole number from 0 to 255")
        if object != "auto" or array.dtype.kind == "b":
            raise ValueError('threshold splits the light from the dark elements of an integer '
                             'or float array with object="auto"; a bool array, or "white" and '
                             '"black", name the object elements themselves')
    if object == "auto" and array.dtype.kind != "b":
        array = _grey(array)
    elif array.dtype.kind == "f":
        array = _native(array)
    options = {"descriptors": bool(descriptors), "pixel_size": size,
               "largest": bool(largest), "fill_holes": bool(fill_holes),
               "threshold": None if threshold is None else int(threshold)}
    layout = _layout("array", bool(descriptors), size is not None)
    row, warning = _korvane.measure_array(array, object, options)
    if warning is not None:
        _warnings.warn(warning, UserWarning, stacklevel=2)
    return _typed(row, layout)


def _grey(array):
    """An integer or float array as a grey image file would hold its values: in this
    machine's byte order, half floats as single ones, 64-bit integers narrowed to 32 bits
    (unsigned where none is negative)."""
    array = _native(array)
    if array.dtype.kind == "f" and array.dtype.itemsize == 2:
        return array.astype(_numpy.float32)
    if array.dtype.kind in "iu" and array.dtype.itemsize == 8 and array.size:
        low, high = int(array.min()), int(array.max())
        if 0 <= low and high <= 0xFFFFFFFF:
            return array.astype(_numpy.uint32)
        if -0x80000000 <= low and high <= 0x7FFFFFFF:
            return array.astype(_numpy.int32)
        raise ValueError("a 64-bit integer mask is read as 32-bit grey: its values lie within "
                         "-2147483648 to 4294967295; this array holds %d to %d" % (low, high))
    return array


def measure_file(path, **options):
    """Measure one mask file as korvane-measure does; one row (a dict), as its JSON gives.

    path: a mask file (BMP, PNG, TIFF, JPEG): any path open() takes (str, bytes,
        os.PathLike). A folder's masks are given one by one (glob.glob); ZIP archives are read
        by korvane-measure.
    options: korvane-measure's options, "-" written "_", True for a flag:
        object: "auto" (the default: the class, light or dark, covering less of the image's
            outermost ring), "black" or "white"
        threshold: 0-255, where light and dark are split (default: mid-scale)
        pane: measure only as far as the mask lies on the window's 400 x 449 pane (the default
            is whole; whole=True is accepted)
        as_window: exactly as the window measures: 1-bit BMPs, exactly black, on the pane
        largest, fill_holes, descriptors: as in measure
        pixel_size: millimetres per pixel, or a FILE.csv table (file or image_name, mm)

    A multi-page TIFF gives the row of its first page, as one row a file keeps a file's rows
    one to one; korvane-measure measures every page (--pages picks some).
    A file with nothing to measure gives a row with its status and "reason", one that cannot be
    read a row with "error": never an exception, so a set of files runs to its end. Suited to
    spreading a set over a cluster:
        dask.bag.from_sequence(paths).map(korvane.measure_file).to_dataframe(meta=korvane.meta())
    """
    checked = _checked_options(options, _FILE_OPTIONS)
    return _typed(_korvane.measure_file(_path(path), checked), _file_layout(checked))


def measure_files(paths, jobs=None, **options):
    """Measure many mask files in parallel, as korvane-measure -j JOBS does.

    paths: a list (or any iterable) of mask files, each any path open() takes (str, bytes,
        os.PathLike); one row each, in the order given.
    jobs: the number of workers; None gives one per core.
    options: as measure_file's.

    Returns a pandas.DataFrame with one row per file when pandas is installed, else a list of
    dicts. Its columns and their types depend on the options alone, never on the files:
    exactly meta(**options)'s. Measures are float64 (NaN in a row without them), counts Int64
    and flags boolean (<NA> there), texts and lists of numbers objects (None there).
    Ctrl-C stops the workers after the files they are measuring and raises KeyboardInterrupt.
    """
    if isinstance(paths, (str, bytes, bytearray, _os.PathLike)):
        raise TypeError("measure_files takes a list of paths, not one path: give [path], or "
                        "measure_file(path) for one file")
    checked = _checked_options(options, _FILE_OPTIONS)
    jobs = _jobs(jobs)
    paths = [_path(path) for path in paths]
    layout = _file_layout(checked)
    try:
        import pandas  # noqa: F401
    except ImportError:
        return [_typed(row, layout)
                for row in _korvane.measure_files(paths, jobs, checked)]
    return _frame_of_columns(_korvane.measure_files_table(paths, jobs, checked), layout)


def meta(**options):
    """The empty pandas.DataFrame with exactly the columns and column types that
    measure_files(paths, **options) returns, whatever the files: for Dask's meta=, so that no
    partition's values decide a column's type.

        rows = dask.bag.from_sequence(paths).map(korvane.measure_file, descriptors=True)
        table = rows.to_dataframe(meta=korvane.meta(descriptors=True))
    """
    import pandas
    fields, _ = _file_layout(_checked_options(options, _FILE_OPTIONS))
    index = pandas.RangeIndex(0)
    return pandas.DataFrame({name: pandas.Series([], index=index, dtype=_COLUMN_TYPES[kind])
                             for name, kind in fields}, index=index)


def measure_labels(labels, *, descriptors=False, pixel_size=None, largest=False,
                   fill_holes=False, jobs=None):
    """Measure every object of a label image: one row per distinct non-zero value.

    labels: a 2-D integer array (8 to 64 bits, signed or unsigned, any layout), 0 the
        background, each other value one object, as segmentation tools write them. 64-bit
        arrays are narrowed to 32 bits (a copy): labels go up to 4294967295.
    descriptors, pixel_size, largest, fill_holes: as in measure.
    jobs: the workers sharing the objects; None gives one per core.

    Returns a list of dicts in ascending label order, each the row korvane-measure --labels
    --format json gives for the label (without "file" and "image_name"): "label", "bbox"
    ([x, y, width, height], the smallest box holding its pixels), "object": "label", and
    every measure and check exactly as measure(labels == label) gives them. Each object is
    measured on its own box, so a large image with many small objects costs little more than
    reading it once; the GIL is released. For many objects measure_labels_table gives the same
    values as columns, at a fraction of the cost.
    """
    array, options = _label_call(labels, descriptors, pixel_size, largest, fill_holes)
    layout = _layout("labels", bool(descriptors), options["pixel_size"] is not None)
    return [_typed(row, layout)
            for row in _korvane.measure_labels(array, _jobs(jobs), options)]


def measure_labels_table(labels, *, descriptors=False, pixel_size=None, largest=False,
                         fill_holes=False, jobs=None):
    """Measure every object of a label image, as measure_labels does, into columns: a dict of
    field name -> 1-D numpy array with one element per label, in ascending label order, as
    scikit-image's regionprops_table gives; pandas.DataFrame(table) makes a table of it.

    Arguments as measure_labels'. The columns are measure_labels' fields with the same values:
    counts int64, flags bool, measures float64, texts object arrays (None where a label has
    none, as in "kept" or "reason"). "bbox" is four columns, bbox_x, bbox_y, bbox_width and
    bbox_height, and "centroid" two, centroid_x and centroid_y. Built in C++ straight from the
    measures, without a row per label in between: for images of tens of thousands of cells.
    """
    array, options = _label_call(labels, descriptors, pixel_size, largest, fill_holes)
    return _korvane.measure_labels_table(array, _jobs(jobs), options)


def _label_call(labels, descriptors, pixel_size, largest, fill_holes):
    """A label array as the compiled half reads it, and the options of the call."""
    size = _array_pixel_size(pixel_size)
    array = _native(_numpy.asarray(labels))
    if array.dtype.kind in "iu" and array.dtype.itemsize == 8:
        if array.size and (array.min() < 0 or array.max() > 0xFFFFFFFF):
            raise ValueError("labels go from 1 to 4294967295; this array holds %d to %d"
                             % (array.min(), array.max()))
        array = array.astype(_numpy.uint32)
    elif array.dtype.kind == "f":
        raise TypeError("labels are integers; give labels.astype(numpy.int32) if the floats are "
                        "whole numbers")
    options = {"descriptors": bool(descriptors), "pixel_size": size,
               "largest": bool(largest), "fill_holes": bool(fill_holes)}
    return array, options


def _jobs(jobs):
    """The number of workers, checked as korvane-measure's -j is."""
    limit = _korvane.worker_limit()
    if jobs is None:
        jobs = _os.cpu_count() or 1
    if isinstance(jobs, bool) or not isinstance(jobs, _numbers.Integral) \
            or not 1 <= jobs <= limit:
        raise ValueError("jobs takes a whole number of workers from 1 to %d" % limit)
    return int(jobs)


measure.__doc__ += _FIELDS
measure_file.__doc__ += _FIELDS


def read_mask(path, **options):
    """The pixels korvane-measure measures for a mask file, as a 2-D bool array (True is the
    object): decoded, the object chosen, cut to the window's pane with pane=True, after
    largest and fill_holes. Options as measure_file's. Raises ValueError naming the cause for a
    file that gives no mask."""
    checked = _checked_options(options, _FILE_OPTIONS)
    return _korvane.read_mask(_path(path), checked)
