#!/usr/bin/env python3
"""Generates the block definitions from the kind catalogue in blocks/data.

Reads the value types, property layouts, kinds, behaviour records and
default-value rules, checks them against each other, against the catalogue's
known shape (expected_counts.tsv) and against the block registry's kind list,
numbers the block states and writes C++ into the build tree:

  constants.hpp      state and kind counts, the kind numbers the library names
  values.hpp         the property value types
  kinds.hpp          one type per block kind
  catalogue.cpp      value types, layouts, kinds, behaviour records and every
                     state's property bytes
  state_tables.cpp   the per-state and per-kind tables

Any inconsistency stops the build with a message naming it.
"""

import argparse
import fnmatch
import hashlib
import pathlib
import re
import sys

CXX_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
}

# Names the library itself declares in namespace blocks; no kind or value type
# may take one of them.
RESERVED_TYPE_NAMES = {
    "BlockState", "BlockKind", "BlockDefinition", "BlockBehavior", "BlockStateSet", "BlockStateHash",
    "TypeIdentity", "TypeIdentified", "DebugDescribe", "PropertyMap", "InvalidProperty", "KindDefinition",
    "OwnedBlockDefinition", "OwnedDefinitionDeleter", "FluidKind", "FluidState", "ValueTraits",
    "TextSink", "IndentSink", "StringSink", "FormatOptions", "Align", "WriteError", "WriteResult",
    "DebugFormatSpec",
}

# Kinds whose numbers the library's own code uses.
NAMED_KINDS = ["water", "lava", "seagrass", "tall_seagrass", "kelp", "kelp_plant", "bubble_column"]


class CatalogueError(Exception):
    pass


def fail(message):
    raise CatalogueError(message)


def check(condition, message):
    if not condition:
        fail(message)


def camel(text):
    return "".join(word[:1].upper() + word[1:] for word in text.split("_"))


def data_lines(path):
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        yield number, line.split("\t")


# ---------------------------------------------------------------- reading


class ValueType:
    def __init__(self, name, prop, texts, owner=None, integer=False):
        self.name = name
        self.prop = prop
        self.texts = texts
        self.owner = owner
        self.integer = integer
        if integer:
            self.debug_names = ["_" + t for t in texts]
        else:
            self.debug_names = [camel(t) for t in texts]
        self.index = None


BOOLEAN = ValueType("bool", None, ["false", "true"])
BOOLEAN.debug_names = ["false", "true"]


def read_value_types(path):
    types = {}
    for number, cols in data_lines(path):
        check(len(cols) in (3, 4), f"{path.name}:{number}: expected 3 or 4 columns")
        name, prop, values = cols[:3]
        owner = cols[3] if len(cols) == 4 else None
        check(name not in types, f"{path.name}:{number}: value type {name} given twice")
        m = re.fullmatch(r"(\d+)\.\.(\d+)", values)
        if m:
            lo, hi = int(m.group(1)), int(m.group(2))
            check(lo < hi, f"{path.name}:{number}: empty range")
            vt = ValueType(name, prop, [str(v) for v in range(lo, hi + 1)], owner, integer=True)
        else:
            texts = values.split(" ")
            for t in texts:
                check(re.fullmatch(r"[a-z]+(_[a-z]+)*", t), f"{path.name}:{number}: bad value text {t!r}")
            vt = ValueType(name, prop, texts, owner)
        check(len(set(vt.texts)) == len(vt.texts), f"{path.name}:{number}: repeated value in {name}")
        check(2 <= len(vt.texts) <= 255, f"{path.name}:{number}: {name} has {len(vt.texts)} values")
        types[name] = vt
    return types


class Property:
    def __init__(self, name, types, count):
        self.name = name
        self.types = types  # one value type, or one per kind of the layout
        self.count = count


class Layout:
    def __init__(self, number, states, kind_count, props):
        self.number = number
        self.states = states
        self.kind_count = kind_count
        self.props = props
        self.kinds = []


def read_layouts(path, value_types):
    layouts = []
    for number, cols in data_lines(path):
        check(len(cols) == 4, f"{path.name}:{number}: expected 4 columns")
        num, states, kind_count = int(cols[0]), int(cols[1]), int(cols[2])
        check(num == len(layouts) + 1, f"{path.name}:{number}: layouts out of order at {num}")
        props = []
        for item in cols[3].split(" ") if cols[3] else []:
            parts = item.split(":")
            if parts[1:] == ["boolean"]:
                props.append(Property(parts[0], [BOOLEAN], 2))
                continue
            check(len(parts) == 3, f"{path.name}:{number}: bad property {item!r}")
            names = parts[1].split("|")
            for n in names:
                check(n in value_types, f"{path.name}:{number}: unknown value type {n}")
            props.append(Property(parts[0], [value_types[n] for n in names], int(parts[2])))
        layouts.append(Layout(num, states, kind_count, props))
    return layouts


class Kind:
    def __init__(self, number, ident, layout):
        self.number = number
        self.id = ident
        self.layout = layout
        self.type_name = camel(ident)
        self.props = []  # (name, value type)
        self.behavior = None


def read_kinds(path, layouts):
    kinds = []
    for number, cols in data_lines(path):
        check(len(cols) == 3, f"{path.name}:{number}: expected 3 columns")
        num, ident, lay = int(cols[0]), cols[1], int(cols[2])
        check(num == len(kinds), f"{path.name}:{number}: kind {num} out of order")
        check(1 <= lay <= len(layouts), f"{path.name}:{number}: unknown layout {lay}")
        kind = Kind(num, ident, layouts[lay - 1])
        kind.layout.kinds.append(kind)
        kinds.append(kind)
    return kinds


class Behavior:
    def __init__(self, friction, destroy, resistance, force_solid, tool):
        self.friction = friction
        self.destroy = destroy
        self.resistance = resistance
        self.force_solid = force_solid
        self.tool = tool
        self.kinds = []

    def key(self):
        return (self.friction, self.destroy, self.resistance, self.force_solid, self.tool)


def read_behaviors(path, kinds_by_id):
    behaviors = []
    for number, cols in data_lines(path):
        check(len(cols) == 7, f"{path.name}:{number}: expected 7 columns")
        friction, destroy, resistance, force_solid, tool, count, names = cols
        for v in (friction, destroy, resistance):
            check(re.fullmatch(r"-?\d+(\.\d+)?", v), f"{path.name}:{number}: bad number {v!r}")
        check(force_solid in ("absent", "false", "true"), f"{path.name}:{number}: bad force_solid")
        check(tool in ("false", "true"), f"{path.name}:{number}: bad correct-tool flag")
        b = Behavior(friction, destroy, resistance, force_solid, tool)
        for n in names.split(","):
            check(n in kinds_by_id, f"{path.name}:{number}: unknown kind {n}")
            kind = kinds_by_id[n]
            check(kind.behavior is None, f"{path.name}:{number}: kind {n} has two behaviour records")
            kind.behavior = b
            b.kinds.append(kind)
        check(len(b.kinds) == int(count), f"{path.name}:{number}: {len(b.kinds)} kinds, the row says {count}")
        b.index = len(behaviors)
        behaviors.append(b)
    return behaviors


def read_defaults(path):
    rules = []
    for number, cols in data_lines(path):
        check(len(cols) == 3, f"{path.name}:{number}: expected 3 columns")
        rules.append({"line": number, "props": cols[0].split(","), "value": cols[1],
                      "kinds": cols[2].split(","), "used": False})
    return rules


def read_counts(path):
    counts = {}
    for number, cols in data_lines(path):
        check(len(cols) == 2, f"{path.name}:{number}: expected 2 columns")
        counts[cols[0]] = [int(v) for v in cols[1].split(" ")]
    return counts


# ---------------------------------------------------------------- checking


def type_props(kind):
    """The kind's properties with its own value types."""
    layout = kind.layout
    position = layout.kinds.index(kind)
    result = []
    for p in layout.props:
        if len(p.types) == 1:
            vt = p.types[0]
        else:
            check(len(p.types) == len(layout.kinds),
                  f"layout {layout.number}: {len(p.types)} types for {len(layout.kinds)} kinds")
            vt = p.types[position]
        result.append((p.name, vt))
    return result


def build(data, registry_kinds):
    value_types = read_value_types(data / "value_types.tsv")
    booleans = [n for _, (n, *rest) in data_lines(data / "boolean_properties.txt")]
    layouts = read_layouts(data / "layouts.tsv", value_types)
    kinds = read_kinds(data / "kinds.tsv", layouts)
    kinds_by_id = {}
    for k in kinds:
        check(k.id not in kinds_by_id, f"kind id {k.id} given twice")
        kinds_by_id[k.id] = k
    behaviors = read_behaviors(data / "behaviors.tsv", kinds_by_id)
    rules = read_defaults(data / "defaults.tsv")
    expected = read_counts(data / "expected_counts.tsv")

    def expect(name, actual):
        want = expected.get(name)
        check(want is not None, f"expected_counts.tsv has no {name}")
        actual = actual if isinstance(actual, list) else [actual]
        check(actual == want, f"{name}: the catalogue gives {actual}, expected {want}")

    # Kinds against the block registry.
    names = [line.strip() for line in registry_kinds.read_text(encoding="utf-8").splitlines() if line.strip()]
    check(len(names) == len(kinds), f"the block registry has {len(names)} kinds, the catalogue {len(kinds)}")
    for k, name in zip(kinds, names):
        check(k.id == name, f"kind {k.number} is {name!r} in the block registry but {k.id!r} in the catalogue")

    expect("kinds", len(kinds))
    type_names = {}
    for k in kinds:
        check(re.fullmatch(r"[a-z]+(_[a-z]+)*", k.id) and 3 <= len(k.id) <= 35, f"bad kind id {k.id!r}")
        check(k.type_name not in type_names, f"type name {k.type_name} of {k.id} taken by {type_names.get(k.type_name)}")
        check(k.type_name not in value_types and k.type_name not in RESERVED_TYPE_NAMES,
              f"type name {k.type_name} of {k.id} collides with a name of the library")
        type_names[k.type_name] = k.id
        check(k.behavior is not None, f"kind {k.id} has no behaviour record")

    # Layouts.
    expect("layouts", len(layouts))
    seen_layouts = {}
    first_kinds = []
    for lay in layouts:
        check(lay.kinds, f"layout {lay.number} has no kind")
        check(len(lay.kinds) == lay.kind_count,
              f"layout {lay.number}: {len(lay.kinds)} kinds, the row says {lay.kind_count}")
        names = [p.name for p in lay.props]
        check(names == sorted(names, key=lambda n: n.encode()), f"layout {lay.number}: properties out of order")
        check(len(set(names)) == len(names), f"layout {lay.number}: a property name twice")
        product = 1
        for p in lay.props:
            for vt in p.types:
                check(len(vt.texts) == p.count, f"layout {lay.number}: {p.name} of type {vt.name} has "
                      f"{len(vt.texts)} values, the row says {p.count}")
                check(vt is BOOLEAN or vt.prop == p.name, f"layout {lay.number}: {vt.name} is a type of {vt.prop}")
            texts = {tuple(vt.texts) for vt in p.types}
            check(len(texts) == 1, f"layout {lay.number}: the types of {p.name} differ in their values")
            product *= p.count
        check(product == lay.states, f"layout {lay.number}: {product} states, the row says {lay.states}")
        key = tuple((p.name, tuple(p.types[0].texts)) for p in lay.props)
        check(key not in seen_layouts, f"layouts {seen_layouts.get(key)} and {lay.number} are the same")
        seen_layouts[key] = lay.number
        first_kinds.append(lay.kinds[0].number)
    check(first_kinds == sorted(first_kinds), "layouts are not numbered by their first kind")

    # Kinds with their own value types.
    uses = {name: [] for name in value_types}
    typed_layouts = {}
    for k in kinds:
        k.props = type_props(k)
        for name, vt in k.props:
            if vt is not BOOLEAN:
                uses[vt.name].append(k)
                check(vt.owner is None or vt.owner == k.id, f"{vt.name} is the type of {vt.owner}, not of {k.id}")
        key = tuple((name, vt.name) for name, vt in k.props)
        typed_layouts.setdefault(key, len(typed_layouts))
        k.typed_layout = typed_layouts[key]
    for name, users in uses.items():
        check(users, f"value type {name} is used by no kind")
        vt = value_types[name]
        if vt.owner is not None:
            check([k.id for k in users] == [vt.owner], f"{name} belongs to {vt.owner} but serves {[k.id for k in users]}")
    # Properties of one name and one value list share one type, except those
    # of "age", "level" and "distance", which have a type per kind.
    by_values = {}
    for k in kinds:
        for name, vt in k.props:
            if vt is BOOLEAN:
                continue
            if name in ("age", "level", "distance"):
                check(vt.owner == k.id, f"{k.id}: {name} needs a type of its own, not {vt.name}")
                continue
            key = (name, tuple(vt.texts))
            check(by_values.setdefault(key, vt.name) == vt.name, f"{k.id}: {name} should be {by_values[key]}")
    expect("value_types", len(value_types))
    expect("typed_layouts", len(typed_layouts))

    check(set(booleans) == {n for k in kinds for n, vt in k.props if vt is BOOLEAN},
          "the boolean property names differ from the layouts' booleans")
    expect("boolean_property_names", len(booleans))
    expect("kinds_with_a_boolean", sum(1 for k in kinds if any(vt is BOOLEAN for _, vt in k.props)))

    prop_names = {n for k in kinds for n, _ in k.props}
    expect("property_names", len(prop_names))
    expect("properties_in_all", sum(len(k.props) for k in kinds))
    by_count = [0] * 8
    for k in kinds:
        check(len(k.props) <= 7, f"{k.id} has more than seven properties")
        by_count[len(k.props)] += 1
    expect("kinds_by_property_count", by_count)
    lay_count = [0] * 8
    for lay in layouts:
        lay_count[len(lay.props)] += 1
    expect("layouts_by_property_count", lay_count)
    expect("kinds_with_waterlogged", sum(1 for k in kinds if ("waterlogged", BOOLEAN) in k.props))
    expect("kinds_with_type", sum(1 for k in kinds if any(n == "type" for n, _ in k.props)))
    expect("kinds_with_Facing", len(uses["Facing"]))
    expect("kinds_with_FullFacing", len(uses["FullFacing"]))
    for k in kinds:
        for n, _ in k.props:
            check(re.fullmatch(r"[a-z0-9]+(_[a-z0-9]+)*", n), f"{k.id}: bad property name {n!r}")
            check(n != "kind", f"{k.id}: a property named kind would clash with the field of \"type\"")

    # Behaviour records.
    expect("behaviors", len(behaviors))
    check(len({b.key() for b in behaviors}) == len(behaviors), "two behaviour rows are the same record")
    default_key = ("0.6", "0", "0", "absent", "false")
    expect("kinds_with_default_behavior", sum(len(b.kinds) for b in behaviors if b.key() == default_key))
    expect("kinds_with_friction_other_than_0.6", sum(1 for k in kinds if k.behavior.friction != "0.6"))
    expect("kinds_unbreakable", sum(1 for k in kinds if k.behavior.destroy == "-1"))
    expect("kinds_breaking_at_once", sum(1 for k in kinds if k.behavior.destroy == "0"))
    expect("kinds_force_solid_absent_true_false",
           [sum(1 for k in kinds if k.behavior.force_solid == v) for v in ("absent", "true", "false")])
    expect("kinds_requiring_correct_tool", sum(1 for k in kinds if k.behavior.tool == "true"))
    for b in behaviors:
        check(b.kinds == sorted(b.kinds, key=lambda k: k.number), f"behaviour row of {b.kinds[0].id}: kinds out of order")
    check([b.kinds[0].number for b in behaviors] == sorted(b.kinds[0].number for b in behaviors),
          "behaviour rows out of order")

    # Numbering.
    running = 0
    for k in kinds:
        k.first_state = running
        k.state_count = k.layout.states
        running += k.state_count
    expect("states", running)
    expect("largest_state_count", max(k.state_count for k in kinds))
    check(running <= 0xFFFF, "state ids do not fit in 16 bits")

    # Default states.
    for k in kinds:
        values = []
        for name, vt in k.props:
            chosen = None
            for rule in rules:
                if name in rule["props"] and rule["value"] in vt.texts and any(
                        fnmatch.fnmatchcase(k.id, pattern) for pattern in rule["kinds"]):
                    chosen = vt.texts.index(rule["value"])
                    rule["used"] = True
                    break
            if chosen is None:
                chosen = 0  # the value stored as 0: false, or the first value
            values.append(value_index(vt, chosen))
        k.default_values = values
        k.default_state = k.first_state + offset_of(k, values)
    for rule in rules:
        check(rule["used"], f"defaults.tsv:{rule['line']}: the rule applies to no kind")

    # The fluid kinds: a water or lava state's level is its offset in the run.
    for name in ("water", "lava"):
        k = kinds_by_id.get(name)
        check(k is not None, f"no kind {name}")
        check(len(k.props) == 1 and k.props[0][0] == "level" and k.props[0][1].texts == [str(v) for v in range(16)],
              f"{name} must have the one property level, 0 to 15")
    for name in NAMED_KINDS:
        check(name in kinds_by_id, f"no kind {name}")
    for name in NAMED_KINDS[2:]:
        check(all(n != "waterlogged" for n, _ in kinds_by_id[name].props), f"{name} must not be waterloggable")

    ordered_types = sorted(value_types.values(), key=lambda vt: min(k.number for k in uses[vt.name]))
    for i, vt in enumerate(ordered_types):
        vt.index = i
    BOOLEAN.index = len(ordered_types)
    return {
        "value_types": ordered_types, "layouts": layouts, "kinds": kinds, "behaviors": behaviors,
        "typed_layouts": typed_layouts, "kinds_by_id": kinds_by_id, "states": running,
    }


def offset_of(kind, value_indices):
    """The mixed-radix offset of value indices (digits), first property most significant."""
    offset = 0
    for (name, vt), index in zip(kind.props, value_indices):
        offset = offset * len(vt.texts) + index
    return offset


def value_index(vt, stored):
    """A value's digit in the numbering: its number, but a boolean counts true first."""
    return 1 - stored if vt is BOOLEAN else stored


def stored_value(vt, index):
    return 1 - index if vt is BOOLEAN else index


# ---------------------------------------------------------------- writing

HEADER = "// Generated by tools/gen_blocks.py from blocks/data. Do not edit.\n"


def field_name(prop_name):
    name = "kind" if prop_name == "type" else prop_name
    return name + "_" if name in CXX_KEYWORDS else name


def type_identity(kind):
    digest = hashlib.md5(("blocks::" + kind.type_name).encode()).hexdigest()
    return f"0x{digest[:16]}ull, 0x{digest[16:]}ull"


def cxx_float(text):
    return (text if "." in text else text + ".0") + "f"


def numbers(values, per_line=40):
    values = list(values)
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(",".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def sv(text):
    return f'std::string_view{{"{text}", {len(text)}}}'


def emit_constants(cat):
    by_id = cat["kinds_by_id"]
    out = [HEADER, "#pragma once\n\n#include <cstdint>\n\nnamespace blocks {\n\n"]
    out.append(f"inline constexpr std::uint32_t BLOCK_STATE_COUNT = {cat['states']};\n")
    out.append(f"inline constexpr std::uint32_t BLOCK_KIND_COUNT = {len(cat['kinds'])};\n\n")
    out.append("namespace detail {\n\n")
    sizes = catalogue_sizes(cat)
    for name, value in sizes.items():
        out.append(f"inline constexpr std::uint32_t {name} = {value};\n")
    out.append("\n")
    for name in NAMED_KINDS:
        out.append(f"inline constexpr std::uint32_t {name.upper()}_KIND = {by_id[name].number};\n")
    for name in ("water", "lava"):
        out.append(f"inline constexpr std::uint16_t {name.upper()}_FIRST_STATE = {by_id[name].first_state};\n")
    out.append("\n}  // namespace detail\n\n}  // namespace blocks\n")
    return "".join(out)


def catalogue_sizes(cat):
    return {
        "VALUE_TYPE_COUNT": len(cat["value_types"]) + 1,
        "PROPERTY_COUNT": sum(len(key) for key in cat["typed_layouts"]),
        "LAYOUT_COUNT": len(cat["typed_layouts"]),
        "BEHAVIOR_COUNT": len(cat["behaviors"]),
        "STATE_VALUE_BYTES": sum(len(k.props) * k.state_count for k in cat["kinds"]),
    }


def emit_values(cat):
    out = [HEADER, "#pragma once\n// The property value types: a value is held as its value number, its\n"
           "// position in the type's list.\n\n#include <array>\n#include <cstdint>\n#include <string_view>\n\n"
           "namespace blocks {\n\ntemplate <class V>\nstruct ValueTraits;\n\n"]
    for vt in cat["value_types"] + [BOOLEAN]:
        n = len(vt.texts)
        if vt is not BOOLEAN:
            out.append(f"enum class {vt.name} : std::uint8_t {{ {', '.join(vt.debug_names)} }};\n")
        out.append(f"template <>\nstruct ValueTraits<{cxx_type(vt)}> {{\n")
        out.append(f"    static constexpr std::string_view NAME = {sv(vt.name)};\n")
        out.append(f"    static constexpr std::array<std::string_view, {n}> TEXTS{{{', '.join(sv(t) for t in vt.texts)}}};\n")
        out.append(f"    static constexpr std::array<std::string_view, {n}> DEBUG_NAMES{{"
                   f"{', '.join(sv(t) for t in vt.debug_names)}}};\n}};\n\n")
    out.append("}  // namespace blocks\n")
    return "".join(out)


def cxx_type(vt):
    return "bool" if vt is BOOLEAN else vt.name


def emit_kinds(cat):
    out = [HEADER, "#pragma once\n// One type per block kind; its fields are the kind's properties, one byte\n"
           "// each, in ascending byte order of the property names.\n\n"
           "#include \"blocks/block_definition.hpp\"\n#include \"blocks/generated/values.hpp\"\n\n"
           "#include <cstdint>\n\nnamespace blocks {\n\n"]
    for k in cat["kinds"]:
        fields = "".join(f"    {cxx_type(vt)} {field_name(n)};\n" for n, vt in k.props)
        out.append(f"struct {k.type_name} {{\n{fields}"
                   f"    static constexpr std::uint32_t KIND = {k.number};\n"
                   f"    static constexpr TypeIdentity TYPE_IDENTITY{{{type_identity(k)}}};\n}};\n")
    out.append("\n}  // namespace blocks\n")
    return "".join(out)


def stored_values(k):
    """Every state's property bytes, in state order."""
    counts = [len(vt.texts) for _, vt in k.props]
    for offset in range(k.state_count):
        digits = []
        rest = offset
        for count in reversed(counts):
            digits.append(rest % count)
            rest //= count
        digits.reverse()
        yield [stored_value(vt, d) for (_, vt), d in zip(k.props, digits)]


def emit_catalogue(cat):
    value_types = cat["value_types"] + [BOOLEAN]
    sizes = catalogue_sizes(cat)
    out = [HEADER, "#include \"blocks/detail/catalogue.hpp\"\n#include \"blocks/generated/values.hpp\"\n\n"
           "#include <optional>\n\nnamespace blocks::detail {\n\n"]
    out.append("constinit const std::array<ValueTypeInfo, VALUE_TYPE_COUNT> VALUE_TYPES{{\n")
    for vt in value_types:
        t = cxx_type(vt)
        out.append(f"    {{{sv(vt.name)}, ValueTraits<{t}>::TEXTS.data(), ValueTraits<{t}>::DEBUG_NAMES.data(), "
                   f"{len(vt.texts)}}},\n")
    out.append("}};\n\n")

    layouts = sorted(cat["typed_layouts"].items(), key=lambda item: item[1])
    vt_by_name = {vt.name: vt for vt in value_types}
    out.append("constinit const std::array<PropertyInfo, PROPERTY_COUNT> PROPERTIES{{\n")
    layout_rows = []
    first = 0
    for key, _ in layouts:
        layout_rows.append((first, len(key)))
        first += len(key)
        for name, type_name in key:
            vt = vt_by_name[type_name]
            field = "kind" if name == "type" else name
            out.append(f"    {{{sv(name)}, {sv(field)}, {vt.index}, {len(vt.texts)}, "
                       f"{'true' if vt is BOOLEAN else 'false'}}},\n")
    out.append("}};\n\n")
    out.append("constinit const std::array<LayoutInfo, LAYOUT_COUNT> LAYOUTS{{\n")
    out.append("".join(f"    {{{first}, {count}}},\n" for first, count in layout_rows))
    out.append("}};\n\n")

    out.append("constinit const std::array<KindInfo, BLOCK_KIND_COUNT> KINDS{{\n")
    values = 0
    for k in cat["kinds"]:
        out.append(f"    {{{sv(k.id)}, {sv(k.type_name)}, {k.typed_layout}, {k.first_state}, {k.state_count}, "
                   f"{k.behavior.index}, {values}}},\n")
        values += len(k.props) * k.state_count
    out.append("}};\n\n")

    out.append("constinit const std::array<TypeIdentity, BLOCK_KIND_COUNT> TYPE_IDENTITIES{{\n")
    out.append("".join(f"    {{{type_identity(k)}}},\n" for k in cat["kinds"]))
    out.append("}};\n\n")

    out.append("constinit const std::array<BlockBehavior, BEHAVIOR_COUNT> BEHAVIORS{{\n")
    for b in cat["behaviors"]:
        solid = "std::nullopt" if b.force_solid == "absent" else b.force_solid
        out.append(f"    {{{cxx_float(b.friction)}, 1.0f, {cxx_float(b.destroy)}, {cxx_float(b.resistance)}, "
                   f"{solid}, {b.tool}}},\n")
    out.append("}};\n\n")

    state_bytes = [byte for k in cat["kinds"] for state in stored_values(k) for byte in state]
    check(len(state_bytes) == sizes["STATE_VALUE_BYTES"], "state value bytes miscounted")
    out.append(f"constinit const std::array<std::uint8_t, STATE_VALUE_BYTES> STATE_VALUES{{\n{numbers(state_bytes)}\n}};\n\n")
    out.append("}  // namespace blocks::detail\n")
    return "".join(out)


def per_state_table(cat, pick):
    """For every state: 0 when the kind lacks the property, else its value index plus 1."""
    values = []
    for k in cat["kinds"]:
        position = next((i for i, (n, vt) in enumerate(k.props) if pick(n, vt)), None)
        if position is None:
            values.extend([0] * k.state_count)
            continue
        stride = 1
        for _, vt in k.props[position + 1:]:
            stride *= len(vt.texts)
        count = len(k.props[position][1].texts)
        values.extend((offset // stride) % count + 1 for offset in range(k.state_count))
    return values


def emit_state_tables(cat):
    kinds = cat["kinds"]
    facing = per_state_table(cat, lambda n, vt: n == "facing" and vt.name == "Facing")
    opened = per_state_table(cat, lambda n, vt: n == "open" and vt is BOOLEAN)
    waterlogged = per_state_table(cat, lambda n, vt: n == "waterlogged" and vt is BOOLEAN)
    state_kinds = [k.number for k in kinds for _ in range(k.state_count)]
    out = [HEADER, "#include \"blocks/block_state.hpp\"\n#include \"blocks/fluid.hpp\"\n"
           "#include \"blocks/property_values.hpp\"\n\n#include <array>\n#include <cstdint>\n\n"
           "namespace blocks {\n\n"
           "constinit const std::array<BlockKind, BLOCK_STATE_COUNT> BLOCK_STATE_KIND_TABLE{\n"
           + numbers((f"BlockKind{{{n}}}" for n in state_kinds), 16) + "\n};\n\n"
           "constinit const std::array<BlockState, BLOCK_KIND_COUNT> BLOCK_KIND_DEFAULT_STATE_TABLE{\n"
           + numbers((f"BlockState::from_id_or_air({k.default_state})" for k in kinds), 6) + "\n};\n\n"]
    for name, values in (("FACING_TABLE", facing), ("OPEN_TABLE", opened), ("WATERLOGGED_TABLE", waterlogged)):
        out.append(f"constinit const std::array<std::uint16_t, BLOCK_STATE_COUNT> {name}{{\n{numbers(values)}\n}};\n\n")
    out.append("}  // namespace blocks\n")
    return "".join(out)


def write_if_changed(path, text):
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.write_text(text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, required=True, help="blocks/data")
    parser.add_argument("--registry-kinds", type=pathlib.Path, required=True, help="the block registry's kind list")
    parser.add_argument("--out", type=pathlib.Path, help="output directory")
    parser.add_argument("--check", action="store_true", help="only check the data")
    args = parser.parse_args()
    try:
        cat = build(args.data, args.registry_kinds)
    except CatalogueError as e:
        print(f"gen_blocks: {e}", file=sys.stderr)
        return 1
    if args.check:
        return 0
    out = args.out
    out.mkdir(parents=True, exist_ok=True)
    files = {
        "constants.hpp": emit_constants(cat),
        "values.hpp": emit_values(cat),
        "kinds.hpp": emit_kinds(cat),
        "catalogue.cpp": emit_catalogue(cat),
        "state_tables.cpp": emit_state_tables(cat),
    }
    for name, text in files.items():
        write_if_changed(out / name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
