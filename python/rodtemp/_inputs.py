"""What the public functions do with their inputs before the compiled loops
see them: the columns of a DataFrame, the index of Series, the mask of
masked arrays, and quantities with units, which are refused; and the error
that names a rod without a solution."""

import numpy as _np

from . import _rodtemp


def library(x):
    """The top-level package that defines x's type: "pandas", "dask", ...;
    so that no library is imported just to ask whether x is one of its."""
    return type(x).__module__.partition(".")[0]


def libraries(values):
    """The top-level packages that define the types of `values`, asked once
    for all of them."""
    return {type(x).__module__.partition(".")[0] for x in values}


def is_array(x):
    """Whether a setting is given rod by rod (an array, Series or Dask
    array), rather than one number for every rod."""
    return not isinstance(x, (int, float)) and (library(x) in ("dask", "pandas", "xarray") or _np.ndim(x) != 0)


# The names of a DataFrame's columns for each input, as `rodtemp-cli --batch`
# reads a header: in any case, around spaces; with linear_power the column q
# holds q′, so that q and ql in one frame name the same input.
_SHOWN = {"q": "q", "ql": "ql", "r": "R", "ts": "Ts"}


def rods(function, q, R, Ts, linear_power):
    """q, R and Ts, taken from the columns of a DataFrame passed as q alone:
    q (or ql with `linear_power`), R and Ts, in any case. Two columns that
    name one input are refused rather than one of them picked."""
    if R is None and Ts is None and library(q) == "pandas" and hasattr(q, "columns"):
        columns = {}
        for label in q.columns:
            name = str(label).strip().lower()
            columns.setdefault("ql" if linear_power and name == "q" else name, []).append(label)
        wanted = ("ql" if linear_power else "q", "r", "ts")
        for name in wanted:
            labels = columns.get(name, [])
            if len(labels) > 1:
                also = (
                    " (with linear_power, the column q holds ql)"
                    if any(str(label).strip().lower() == "q" for label in labels) and name == "ql"
                    else ""
                )
                raise ValueError(
                    f"{function}(): the DataFrame's columns {' and '.join(repr(str(label)) for label in labels)} "
                    f"{'both' if len(labels) == 2 else 'all'} name {_SHOWN[name]}{also}; keep one"
                )
        missing = [name for name in wanted if name not in columns]
        if missing:
            shown = {**_SHOWN, "ql": "ql (or q)"}
            raise ValueError(f"{function}(): the DataFrame has no column {', '.join(shown[m] for m in missing)}")
        q, R, Ts = (q[columns[name][0]] for name in wanted)
    elif R is None or Ts is None:
        raise TypeError(f"{function}() takes q, R and Ts, or one DataFrame with the columns q, R and Ts")
    return q, R, Ts


def series_index(function, inputs):
    """The index of the pandas Series among the inputs, or None; Series with
    different indexes are refused rather than aligned silently."""
    indexes = [x.index for x in inputs if library(x) == "pandas" and hasattr(x, "index")]
    for other in indexes[1:]:
        if not other.equals(indexes[0]):
            raise ValueError(f"{function}(): the inputs are Series with different indexes; align them first")
    return indexes[0] if indexes else None


def unmasked(*inputs):
    """The inputs with masked elements made NaN (which costs the loops
    nothing), and the broadcast mask of the rods; None when no input is a
    masked array."""
    if not any(isinstance(x, _np.ma.MaskedArray) for x in inputs):
        return inputs, None
    masks = [_np.ma.getmaskarray(x) if isinstance(x, _np.ma.MaskedArray) else False for x in inputs]
    try:
        mask = _np.logical_or.reduce(_np.broadcast_arrays(*masks))
    except ValueError:
        mask = False  # the compiled loop names the shapes that do not broadcast
    plain = tuple(x.astype(_np.float64).filled(_np.nan) if isinstance(x, _np.ma.MaskedArray) else x for x in inputs)
    return plain, mask


def no_solution(inputs, mask, linear_power, threads, factor, offset=()):
    """The ValueError that names the first unmasked rod of plain q, R and Ts
    (and conductivity factors, when `factor` is None: a fourth input)
    without a solution, with its numbers and why; None if every rod has one.
    `offset` is where these rods start in a larger array (a Dask block's
    place), so that the rod is named by its place in the whole."""
    if factor is None:
        codes = _np.asarray(_rodtemp.reason_by_settings(*inputs, linear_power, threads))
    else:
        codes = _np.asarray(_rodtemp.reason(*inputs, linear_power, threads, factor))
    if mask is not None:
        codes = _np.where(mask, 0, codes)
    # A single rod has no index for argwhere to find: its code is checked alone.
    if codes.ndim == 0:
        if codes == 0:
            return None
        at = ()
    else:
        bad = _np.argwhere(codes != 0)
        if bad.size == 0:
            return None
        at = tuple(bad[0])
    rod = [float(_np.broadcast_to(_np.asarray(x, dtype=_np.float64), codes.shape)[at]) for x in inputs]
    place = tuple(int(i) + start for i, start in zip(at, offset)) if offset else tuple(int(i) for i in at)
    where = f"rod {place[0] if len(place) == 1 else place}" if place else "the rod"
    own = f", conductivity_factor={rod[3]!r}" if factor is None else ""
    message = _rodtemp.no_solution_message(
        int(codes[at]), rod[0], rod[1], rod[2], linear_power, rod[3] if factor is None else factor
    )
    return ValueError(f"center_temperature(): {where} (q={rod[0]!r}, R={rod[1]!r}, Ts={rod[2]!r}{own}): {message}")
