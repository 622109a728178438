#!/usr/bin/env python3
"""An independent check for the label benchmark: scikit-image's regionprops_table on a label
image (label, area, centroid, perimeter), written as CSV like korvane-measure --labels."""
import sys

import numpy as np
import skimage.io
import skimage.measure


def main() -> None:
    labels = skimage.io.imread(sys.argv[1])
    table = skimage.measure.regionprops_table(
        labels.astype(np.int64, copy=False),
        properties=("label", "area", "centroid", "perimeter"),
    )
    columns = list(table)
    print(",".join(columns))
    for row in zip(*(table[name] for name in columns)):
        print(",".join(str(value) for value in row))


if __name__ == "__main__":
    main()
