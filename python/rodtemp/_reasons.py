"""Why a rod has no centre temperature: the codes of the core's reasons, and
their texts as the core words them."""

import enum as _enum

from . import _rodtemp


class Reason(_enum.IntEnum):
    """Why a rod has no centre temperature: the codes `reason` returns.

    >>> import rodtemp
    >>> rodtemp.Reason.NEGATIVE_RADIUS.text
    'negative radius'
    """

    NONE = 0
    NOT_FINITE = 1
    NEGATIVE_RADIUS = 2
    NO_RADIUS = 3
    SURFACE_BELOW_ABSOLUTE_ZERO = 4
    SURFACE_BEYOND_CONDUCTOR = 5
    CENTRE_BEYOND_CONDUCTOR = 6
    CENTRE_BELOW_ABSOLUTE_ZERO = 7
    NON_POSITIVE_FACTOR = 8
    GIVEN_CENTRE_BELOW_ABSOLUTE_ZERO = 9
    GIVEN_CENTRE_BEYOND_CONDUCTOR = 10
    SURFACE_WOULD_BE_BELOW_ABSOLUTE_ZERO = 11
    SURFACE_WOULD_BE_BEYOND_CONDUCTOR = 12
    ZERO_RADIUS = 13
    ZERO_POWER = 14
    ANY_VALUE_FITS = 15
    OPPOSITE_SIGNS = 16
    ANSWER_TOO_LARGE = 17
    NO_VALUE_FITS = 18

    @property
    def text(self):
        """The reason in a few words, as the core words it."""
        return _rodtemp.describe_reason(int(self))
