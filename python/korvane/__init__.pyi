# Signatures of the korvane package, for editors and type checkers.
import os
from typing import Any, Iterable, Literal, Union

import numpy.typing

Row = dict[str, Any]
Path = Union[str, os.PathLike[str]]
PixelSize = Union[float, str, None]
Object = Literal["black", "white"]

def measure(
    mask: numpy.typing.ArrayLike,
    *,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
    object: Literal["auto", "white", "black"] = "auto",
    largest: bool = False,
    fill_holes: bool = False,
) -> Row: ...
def measure_file(
    path: Path,
    *,
    object: Object | None = None,
    threshold: int | None = None,
    whole: bool = False,
    largest: bool = False,
    fill_holes: bool = False,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
) -> Row: ...
def measure_files(
    paths: Iterable[Path],
    jobs: int | None = None,
    *,
    object: Object | None = None,
    threshold: int | None = None,
    whole: bool = False,
    largest: bool = False,
    fill_holes: bool = False,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
) -> Any: ...  # a pandas.DataFrame when pandas is installed, else list[Row]
def read_mask(
    path: Path,
    *,
    object: Object | None = None,
    threshold: int | None = None,
    whole: bool = False,
    largest: bool = False,
    fill_holes: bool = False,
    descriptors: bool = False,
    pixel_size: PixelSize = None,
) -> numpy.typing.NDArray[numpy.bool_]: ...
