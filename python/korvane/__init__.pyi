# Signatures of the korvane package, for editors and type checkers.
import os
from typing import Any, Iterable, Literal, Union

import numpy
import numpy.typing

# A row: every field of its kind with the options given, None where it has no value.
Row = dict[str, Any]
# Any path open() takes.
Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
PixelSize = Union[float, str, os.PathLike[str], None]  # mm per pixel, or a FILE.csv table
Object = Literal["auto", "black", "white"]

__version__: str

def measure(
    mask: numpy.typing.ArrayLike,
    *,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
    object: Literal["auto", "white", "black"] = "auto",
    threshold: int | None = None,
    largest: bool = False,
    fill_holes: bool = False,
) -> Row: ...
def measure_labels(
    labels: numpy.typing.ArrayLike,
    *,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
    largest: bool = False,
    fill_holes: bool = False,
    jobs: int | None = None,
) -> list[Row]: ...
def measure_labels_table(
    labels: numpy.typing.ArrayLike,
    *,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
    largest: bool = False,
    fill_holes: bool = False,
    jobs: int | None = None,
) -> dict[str, numpy.ndarray]: ...  # a field's name -> one element a label
def measure_file(
    path: Path,
    *,
    object: Object = "auto",
    threshold: int | None = None,
    pane: bool = False,
    whole: bool | None = None,  # the default; pane=True measures on the pane
    as_window: bool = False,
    largest: bool = False,
    fill_holes: bool = False,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
) -> Row: ...
def measure_files(
    paths: Iterable[Path],
    jobs: int | None = None,
    *,
    object: Object = "auto",
    threshold: int | None = None,
    pane: bool = False,
    whole: bool | None = None,  # the default; pane=True measures on the pane
    as_window: bool = False,
    largest: bool = False,
    fill_holes: bool = False,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
) -> Any: ...  # a pandas.DataFrame when pandas is installed, else list[Row]
def meta(
    *,
    object: Object = "auto",
    threshold: int | None = None,
    pane: bool = False,
    whole: bool | None = None,
    as_window: bool = False,
    largest: bool = False,
    fill_holes: bool = False,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
) -> Any: ...  # the empty pandas.DataFrame measure_files gives with these options
def read_mask(
    path: Path,
    *,
    object: Object = "auto",
    threshold: int | None = None,
    pane: bool = False,
    whole: bool | None = None,  # the default; pane=True measures on the pane
    as_window: bool = False,
    largest: bool = False,
    fill_holes: bool = False,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
) -> numpy.typing.NDArray[numpy.bool_]: ...
