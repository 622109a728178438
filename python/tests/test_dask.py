"""The README's Dask recipe, run for real on a cluster of two worker processes."""

import glob
import io

import numpy
import pandas
import pytest

import korvane
from conftest import command_rows, with_values, write_png

dask_bag = pytest.importorskip("dask.bag")
distributed = pytest.importorskip("distributed")


def masks(folder):
    """Masks of whole and fractional measures, two that give no measures, in many partitions:
    a partition's first rows must not decide a column's type."""
    paths = []
    rng = numpy.random.default_rng(3)
    for i in range(24):
        mask = numpy.zeros((16, 16), bool)
        height, width = rng.integers(1, 9, size=2)
        mask[4:4 + height, 3:3 + width] = True
        if i % 5 == 0:
            mask[:] = False
        paths.append(str(folder / ("mask%02d.png" % i)))
        write_png(paths[-1], mask)
    paths.append(str(folder / "missing.png"))
    return paths


def test_the_recipe_gives_the_command_lines_rows(tmp_path):
    paths = masks(tmp_path)
    expected = command_rows("--descriptors", *paths)
    assert any(float(row.get("pa_metric", 0.5)).is_integer() for row in expected)
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster):
        # The recipe, as README.md gives it.
        rows = dask_bag.from_sequence(paths, npartitions=6).map(korvane.measure_file,
                                                                descriptors=True)
        table = rows.to_dataframe(meta=korvane.meta(descriptors=True))
        table.to_csv(str(tmp_path / "results" / "part-*.csv"), index=False)
        computed = table.compute()
    assert computed.dtypes.to_dict() == korvane.meta(descriptors=True).dtypes.to_dict()
    assert [with_values(row) for row in computed.to_dict("records")] == expected
    parts = sorted(glob.glob(str(tmp_path / "results" / "part-*.csv")),
                   key=lambda part: int(part.rsplit("-", 1)[1][:-4]))
    assert len(parts) == table.npartitions > 1
    written = pandas.concat([pandas.read_csv(part) for part in parts], ignore_index=True)
    pandas.testing.assert_frame_equal(
        written, pandas.read_csv(io.StringIO(computed.to_csv(index=False))))
    assert written["pa_metric"].tolist() == pytest.approx(
        [row.get("pa_metric", numpy.nan) for row in expected], nan_ok=True)
