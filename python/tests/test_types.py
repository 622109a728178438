"""Rows whose keys and types depend on the options alone: every row of a call has every key of
its kind, each field one type, and measure_files' columns are meta()'s whatever the files."""

import subprocess
import sys

import numpy
import pandas
import pytest

import korvane
from conftest import MEASURE, command_rows, with_values, write_png
from korvane import _korvane

# The Python type of each kind of field in the engine's field table.
TYPES = {"text": str, "flag": bool, "count": int, "rounded": float, "real": float,
         "numbers": list}
KINDS = {name: kind for name, _, kind in _korvane.json_fields()}
OPTION_SETS = [{}, {"descriptors": True}, {"pixel_size": 0.0125}, {"pane": True, "largest": True}]


def two_by_two():
    """A 2 x 2 square: its RA and PA metrics are whole (25 and 75), as is its inner radius."""
    mask = numpy.zeros((8, 8), bool)
    mask[3:5, 3:5] = True
    return mask


def assert_typed(row):
    """Each value of a row has its field's type; a field without a value holds None."""
    for key, value in row.items():
        assert value is None or type(value) is TYPES[KINDS[key]], (key, value)


@pytest.fixture
def files(tmp_path):
    """A measured mask with whole measures, one without an object, a text file and a missing
    file: every kind of file row."""
    write_png(tmp_path / "square.png", two_by_two())
    write_png(tmp_path / "empty.png", numpy.zeros((4, 4), bool))
    (tmp_path / "notes.png").write_text("not a mask")
    return [str(tmp_path / name) for name in ("square.png", "empty.png", "notes.png", "none.png")]


def test_whole_measures_are_floats_in_every_kind_of_row(files):
    labels = two_by_two().astype(numpy.uint8)
    for options in ({}, {"descriptors": True, "pixel_size": 0.5}):
        expected = command_rows(*(["--descriptors", "--pixel-size", "0.5"] if options else []),
                                files[0])[0]
        assert (expected["ra_metric"], expected["pa_metric"], expected["inner_radius"]) \
            == (25, 75, 0)
        rows = [korvane.measure(two_by_two(), **options),
                korvane.measure_labels(labels, **options)[0],
                korvane.measure_file(files[0], **options),
                korvane.measure_files(files[:1], **options).iloc[0].to_dict()]
        for row in rows:
            assert_typed(row)
            assert (row["ra_metric"], row["pa_metric"], row["inner_radius"]) == (25.0, 75.0, 0.0)
        assert with_values(rows[2]) == expected
        assert with_values(rows[0]) == {key: value for key, value in expected.items()
                                        if key not in ("file", "image_name")}


def test_every_row_of_a_call_has_every_key_of_its_kind(files):
    for options in OPTION_SETS:
        rows = [korvane.measure_file(path, **options) for path in files]
        for row, expected in zip(rows, command_rows(*cli_options(options), *files)):
            assert_typed(row)
            assert with_values(row) == expected
        assert [list(row) for row in rows] == [list(rows[0])] * len(rows)
        assert list(rows[0]) == list(korvane.meta(**options).columns)
    array_rows = [korvane.measure(mask) for mask in (two_by_two(), numpy.zeros((3, 3), bool))]
    assert list(array_rows[0]) == list(array_rows[1])
    assert set(array_rows[1]) == set(rows[0]) - {"file", "file_bytes", "image_name"}


def cli_options(options):
    """korvane-measure's arguments for a module's options."""
    arguments = []
    for name, value in options.items():
        flag = "--" + name.replace("_", "-")
        arguments += [flag] if value is True else [flag, str(value)]
    return arguments


def test_columns_and_their_types_are_the_options_alone(files, tmp_path):
    sizes = tmp_path / "sizes.csv"
    sizes.write_text("file,mm\nsquare.png,0.5\n")
    for options in OPTION_SETS + [{"object": "black", "threshold": 100},
                                  {"pixel_size": str(sizes)}]:
        meta = korvane.meta(**options)
        assert meta.empty and isinstance(meta.index, pandas.RangeIndex)
        for subset in (files, files[:1], files[1:], files[3:], []):
            table = korvane.measure_files(subset, jobs=2, **options)
            assert list(table.columns) == list(meta.columns), (options, subset)
            assert table.dtypes.to_dict() == meta.dtypes.to_dict(), (options, subset)
        rows = [with_values(row) for row in korvane.measure_files(files, **options).to_dict(
            "records")]
        assert rows == command_rows(*cli_options(options), *files), options
    dtypes = korvane.meta().dtypes
    assert (dtypes["area"], dtypes["ra_metric"], dtypes["touches_edge"], dtypes["status"]) \
        == (pandas.Int64Dtype(), numpy.float64, pandas.BooleanDtype(), object)
    # A row without measures holds missing values of its columns' own kinds.
    row = korvane.measure_files(files[1:2]).iloc[0]
    assert (row["area"] is pandas.NA, numpy.isnan(row["ra_metric"]), row["touches_edge"],
            row["centroid"], row["status"]) == (True, True, pandas.NA, None, "no_object")
    with pytest.raises(TypeError, match="unknown option jobs"):
        korvane.meta(jobs=2)


def test_the_import_loads_no_pandas_and_names_the_version():
    code = ("import sys, korvane; print('pandas' in sys.modules, korvane.__version__); "
            "korvane.meta(); print('pandas' in sys.modules)")
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         check=True)
    version = subprocess.run([MEASURE, "--version"], capture_output=True, text=True,
                             check=True).stdout.split()[-1]
    assert run.stdout == "False %s\nTrue\n" % version


def test_without_pandas_the_rows_are_those_of_the_table(files):
    code = ("import json, sys; sys.modules['pandas'] = None; import korvane; "
            "print(json.dumps(korvane.measure_files(sys.argv[1:], descriptors=True)))")
    run = subprocess.run([sys.executable, "-c", code, *files], capture_output=True, text=True,
                         check=True)
    rows = __import__("json").loads(run.stdout)
    table = korvane.measure_files(files, descriptors=True)
    assert [list(row) for row in rows] == [list(table.columns)] * len(files)
    assert [with_values(row) for row in rows] \
        == [with_values(row) for row in table.to_dict("records")]
    assert all(type(row["ra_metric"]) is float for row in rows if row["ra_metric"] is not None)


def test_the_help_and_the_type_stub_name_every_function():
    import ast
    import inspect
    import pydoc
    functions = sorted(name for name, value in vars(korvane).items()
                       if inspect.isfunction(value) and not name.startswith("_"))
    assert sorted(korvane.__all__) == functions
    stub = ast.parse(open(korvane.__file__ + "i", encoding="utf-8").read())
    assert sorted(node.name for node in stub.body if isinstance(node, ast.FunctionDef)) \
        == functions
    listed = korvane.__doc__.split("Functions:")[1].split("\n\n")[0]
    assert sorted(line.split("(")[0].strip() for line in listed.splitlines()
                  if "(" in line) == functions
    text = pydoc.render_doc(korvane, renderer=pydoc.plaintext)
    assert all("\n    %s(" % name in text for name in functions)
