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


def _has_units(x):
    # pint's Quantity, and any other type that carries its numbers with a
    # unit the same way. Asked of the type, so that a DataFrame's columns
    # named "units" and "magnitude" are not taken for one.
    kind = type(x)
    return library(x) == "pint" or (hasattr(kind, "units") and hasattr(kind, "magnitude"))


# What to pass in place of each input, and its unit as pint spells it; the
# rest are temperatures.
_UNITS = {
    "q": ("its number in W/m³ (W/m with linear_power)", "W/m**3"),
    "ql": ("its number in W/m", "W/m"),
    "R": ("its number in m", "m"),
    "conductivity_factor": ("a plain number", ""),
}


def refuse_units(function, **inputs):
    """A TypeError for any input that carries a unit (a pint Quantity, or a
    Dask array of them). numpy reads such a number as its bare magnitude,
    4.1 mm as 4.1, which would silently be taken as 4.1 m: until units are
    understood, they are refused."""
    for name, x in inputs.items():
        inner = getattr(x, "_meta", None) if library(x) == "dask" else None
        if _has_units(x) or (inner is not None and _has_units(inner)):
            shown = f"{x}" if inner is None else f"a Dask array of {type(inner).__name__} in {inner.units}"
            words, spelled = _UNITS.get(name, ("its number in °C", "degC"))
            raise TypeError(
                f"{function}(): {name} is a quantity with a unit ({shown}), and rodtemp does not understand "
                f"units yet: pass {words}, e.g. {name}.m_as({spelled!r})"
            )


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
    refuse_units(function, q=q, R=R, Ts=Ts)
    return q, R, Ts


def series_index(function, inputs):
    """The index of the pandas Series among the inputs, or None; Series with
    different indexes are refused rather than aligned silently."""
    indexes = [x.index for x in inputs if library(x) == "pandas" and hasattr(x, "index")]
    for other in indexes[1:]:
        if not other.equals(indexes[0]):
            raise ValueError(f"{function}(): q, R and Ts are Series with different indexes; align them first")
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


def no_solution(q, R, Ts, mask, linear_power, threads, factor, offset=()):
    """The ValueError that names the first unmasked rod of plain q, R and Ts
    without a solution, with its numbers and why; None if every rod has one.
    `offset` is where these rods start in a larger array (a Dask block's
    place), so that the rod is named by its place in the whole."""
    codes = _np.asarray(_rodtemp.reason(q, R, Ts, linear_power, threads, factor))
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
    rod = [_np.broadcast_to(_np.asarray(x, dtype=_np.float64), codes.shape)[at] for x in (q, R, Ts)]
    place = tuple(int(i) + start for i, start in zip(at, offset)) if offset else tuple(int(i) for i in at)
    where = f"rod {place[0] if len(place) == 1 else place}" if place else "the rod"
    message = _rodtemp.no_solution_message(
        int(codes[at]), float(rod[0]), float(rod[1]), float(rod[2]), linear_power, factor
    )
    return ValueError(f"center_temperature(): {where} (q={rod[0]!r}, R={rod[1]!r}, Ts={rod[2]!r}): {message}")
