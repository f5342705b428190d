"""The model catalogue: every model name the library knows, its paper and what it can do."""

from __future__ import annotations

import ctypes
from dataclasses import dataclass

from ._native import ModelInfo, lib
from .enums import Feature
from .errors import PRT_ERR_UNKNOWN_MODEL, ArgumentError

_SUGGESTIONS = 3


@dataclass(frozen=True)
class Model:
    """One catalogue row. ``name`` is what Printer and Commands take."""

    name: str
    model_id: int
    vendor: str
    short_name: str
    description: str
    kind: str
    paper_width_mm: int
    printable_width_mm: float
    dots_per_line: int
    dots_per_mm: int
    features: Feature
    bar_code_types: tuple[str, ...]
    code_pages: str

    @classmethod
    def _from_native(cls, info: ModelInfo) -> Model:
        def text(value: bytes | None) -> str:
            return value.decode() if value else ""

        return cls(
            name=text(info.model_name),
            model_id=info.model_id,
            vendor=text(info.vendor),
            short_name=text(info.short_name),
            description=text(info.description),
            kind=text(info.kind),
            paper_width_mm=info.paper_width_mm,
            printable_width_mm=round(info.printable_width_mm, 3),
            dots_per_line=info.dots_per_line,
            dots_per_mm=info.dots_per_mm,
            features=Feature(info.features),
            bar_code_types=tuple(t for t in text(info.bar_code_types).split(",") if t),
            code_pages=text(info.code_pages),
        )


def models() -> list[Model]:
    """Every catalogue row in catalogue order, the catch-all "unknown" last."""
    return [
        Model._from_native(lib.zolt_model_at(i).contents) for i in range(lib.zolt_model_count())
    ]


def find_model(name: str | Model) -> Model:
    """The row Printer and Commands take for a model name (exact and case-sensitive).

    An unknown name raises ArgumentError (PRT_ERR_UNKNOWN_MODEL) naming the nearest models."""
    if isinstance(name, Model):
        return name
    encoded = name.encode() if isinstance(name, str) else None
    found = lib.zolt_model_find(encoded) if encoded is not None and b"\0" not in encoded else None
    if found:
        return Model._from_native(found.contents)
    raise ArgumentError(PRT_ERR_UNKNOWN_MODEL, _unknown_model_detail(name, encoded))


def _unknown_model_detail(name: object, encoded: bytes | None) -> str:
    if encoded is None:
        return f"a model is named by a string, not {name!r}"
    names = (ctypes.c_char_p * _SUGGESTIONS)()
    count = lib.zolt_model_suggest(encoded, names, _SUGGESTIONS)
    near = ", ".join(repr((names[i] or b"").decode()) for i in range(count))
    hint = f"; did you mean {near}?" if near else "; zolt.models() lists them"
    return f"no model is named {name!r}{hint}"
