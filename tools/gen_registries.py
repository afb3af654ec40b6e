#!/usr/bin/env python3
"""Generates the C++ tables of the fixed registries and the registry tags.

Input: registries/data/registries.tsv (one line per registry), one name file
per registry (a name per line, the line number from 0 being the registry id)
and registries/data/tags.txt (sections "[NAME registry]" followed by member
names).

Output, under <out>/registries/generated/:
  <file>.hpp   the enum, its traits and the named operations
  <file>.cpp   the name tables and the perfect-hash table of the names
  tags.hpp     the registry tags as sorted id arrays

The perfect hash is computed here once; perfect_hash_key() in
registries/registry.cpp must compute exactly the same function.

Usage: gen_registries.py <data dir> <out dir>
       gen_registries.py --list <data dir> <out dir>   (print the outputs)
"""

import os
import re
import sys

MASK64 = (1 << 64) - 1
K1 = 0x9E3779B97F4A7C15
K2 = 0xBF58476D1CE4E5B9
K3 = 0x94D049BB133111EB
SEED = 0x5155454E4B524547  # any fixed value; searched upward if needed

# The NBT string forms need the NBT tape reader.
NBT = True

IDENT_PREFIX = "minecraft:"


def mix(h):
    h = (h * K2) & MASK64
    return h ^ (h >> 29)


def load(b):
    return int.from_bytes(b, "little")


def key_hash(key: bytes, seed: int) -> int:
    n = len(key)
    h = (seed ^ (n * K1)) & MASK64
    if n >= 8:
        i = 0
        while n - i > 8:
            h = mix(h ^ load(key[i:i + 8]))
            i += 8
        h = mix(h ^ load(key[n - 8:n]))
    elif n >= 4:
        h = mix(h ^ (load(key[0:4]) | load(key[n - 4:n]) << 32))
    elif n > 0:
        h = mix(h ^ (key[0] | key[n >> 1] << 8 | key[n - 1] << 16))
    h ^= h >> 32
    h = (h * K3) & MASK64
    return h ^ (h >> 29)


def bucket_of(h, bucket_count):
    return ((h >> 32) * bucket_count) >> 32


def slot_of(h, pilot, shift):
    return (((h ^ ((pilot + 1) * K1 & MASK64)) * K3) & MASK64) >> shift


def build_perfect_hash(keys):
    """Returns (seed, bucket_count, shift, pilots, slots)."""
    n = len(keys)
    size = 2
    while size < n:
        size *= 2
    seed = SEED
    while True:
        result = try_build(keys, seed, size)
        if result is not None:
            return result
        seed += 1
        if seed - SEED > 64:
            size *= 2
            seed = SEED


def try_build(keys, seed, size):
    n = len(keys)
    shift = 64 - (size.bit_length() - 1)
    bucket_count = max(1, (n + 2) // 3)
    hashes = [key_hash(k, seed) for k in keys]
    buckets = [[] for _ in range(bucket_count)]
    for i, h in enumerate(hashes):
        buckets[bucket_of(h, bucket_count)].append(i)
    taken = [False] * size
    slots = [0] * size
    pilots = [0] * bucket_count
    order = sorted(range(bucket_count), key=lambda b: -len(buckets[b]))
    for b in order:
        members = buckets[b]
        if not members:
            continue
        for pilot in range(65536):
            chosen = [slot_of(hashes[i], pilot, shift) for i in members]
            if len(set(chosen)) == len(chosen) and not any(taken[s] for s in chosen):
                for i, s in zip(members, chosen):
                    taken[s] = True
                    slots[s] = i
                pilots[b] = pilot
                break
        else:
            return None
    # Verify the lookup as the C++ code performs it.
    for i, k in enumerate(keys):
        h = key_hash(k, seed)
        assert slots[slot_of(h, pilots[bucket_of(h, bucket_count)], shift)] == i
    return seed, bucket_count, shift, pilots, slots


def camel(name):
    return "".join(p[:1].upper() + p[1:] for p in re.split(r"[_./]", name))


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def parse_manifest(data_dir):
    regs = []
    for line in read_lines(os.path.join(data_dir, "registries.tsv")):
        cols = line.split("\t")
        ops = dict(c.split("=", 1) for c in cols[3:])
        regs.append({"type": cols[0], "file": cols[1], "form": cols[2], "ops": ops})
    return regs


def outputs(data_dir, out_dir):
    gen = os.path.join(out_dir, "registries", "generated")
    files = []
    for reg in parse_manifest(data_dir):
        files.append(os.path.join(gen, reg["file"] + ".hpp"))
        files.append(os.path.join(gen, reg["file"] + ".cpp"))
    files.append(os.path.join(gen, "tags.hpp"))
    return files


def cpp_string(s):
    out = []
    for ch in s:
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= ord(ch) < 0x7F:
            out.append(ch)
        else:
            raise SystemExit(f"unexpected character in name: {s!r}")
    return '"' + "".join(out) + '"'


def check_names(reg, names):
    if len(set(names)) != len(names):
        dup = sorted({n for n in names if names.count(n) > 1})
        raise SystemExit(f"{reg['type']}: duplicate names {dup}")
    if reg["form"] == "identifier":
        for n in names:
            if not re.fullmatch(r"[a-z0-9_./]+", n):
                raise SystemExit(f"{reg['type']}: bad path {n!r}")
        enumerators = [camel(n) for n in names]
    else:
        for n in names:
            if not re.fullmatch(r"[A-Z][A-Za-z0-9]*", n):
                raise SystemExit(f"{reg['type']}: bad value name {n!r}")
        enumerators = list(names)
    if len(set(enumerators)) != len(enumerators):
        dup = sorted({e for e in enumerators if enumerators.count(e) > 1})
        raise SystemExit(f"{reg['type']}: names collide in CamelCase: {dup}")
    for e in enumerators:
        if not re.fullmatch(r"[A-Z][A-Za-z0-9]*", e):
            raise SystemExit(f"{reg['type']}: bad enumerator {e!r}")
    return enumerators


def emit_header(reg, names, enumerators):
    t = reg["type"]
    f = reg["file"]
    n = len(names)
    ops = reg["ops"]
    ident = reg["form"] == "identifier"
    lines = [
        f"// Generated by tools/gen_registries.py from registries/data/{f}.txt; do not edit.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <cstdint>",
        "#include <optional>",
        "#include <string_view>",
        "",
        '#include "registries/registry.hpp"',
        "",
        "namespace registries {",
        "",
        f"enum class {t} : std::uint32_t {{",
    ]
    for i, e in enumerate(enumerators):
        lines.append(f"    {e} = {i},")
    lines += [
        "};",
        "",
        "namespace detail {",
        f"extern const std::array<std::string_view, {n}> {f}_texts;",
        f"extern const std::array<std::string_view, {n}> {f}_value_names;",
        f"extern const PerfectHashTable {f}_table;",
        "}  // namespace detail",
        "",
        "template <>",
        f"struct RegistryTraits<{t}> {{",
        f'    static constexpr std::string_view type_name = "{t}";',
        f"    static constexpr std::uint32_t count = {n};",
        f"    static constexpr bool identifier_form = {'true' if ident else 'false'};",
        f"    static const std::array<std::string_view, {n}>& texts() noexcept {{ return detail::{f}_texts; }}",
        f"    static const std::array<std::string_view, {n}>& value_names() noexcept {{ return detail::{f}_value_names; }}",
        f"    static const PerfectHashTable& table() noexcept {{ return detail::{f}_table; }}",
        "};",
        "",
    ]
    if "ident" in ops:
        lines.append(f"inline std::string_view {ops['ident']}({t} v) noexcept {{ return registry_text(v); }}")
    if "display" in ops:
        lines.append(f"inline std::string_view {ops['display']}({t} v) noexcept {{ return registry_text(v); }}")
    # The reading operations are declared here and defined in the table file,
    # so that a file including the header does not compile them.
    if "match" in ops:
        lines.append(f"std::optional<{t}> {ops['match']}(const Identifier& id) noexcept;")
    if "read" in ops:
        lines.append(f"tl::expected<{t}, calyra_buf::BufReadError> {ops['read']}(calyra_buf::Cursor& cur);")
    if NBT and "nbt" in ops:
        lines.append(f"std::optional<{t}> {ops['nbt']}(const nbt::TapeTag& tag);")
    lines += ["", "}  // namespace registries", ""]
    return "\n".join(lines)


def emit_source(reg, names, enumerators):
    t = reg["type"]
    f = reg["file"]
    n = len(names)
    ident = reg["form"] == "identifier"
    texts = [IDENT_PREFIX + x if ident else x for x in names]
    keys = [x.encode() for x in names]
    seed, bucket_count, shift, pilots, slots = build_perfect_hash(keys)
    lens = [len(k) for k in keys]
    lines = [
        f"// Generated by tools/gen_registries.py from registries/data/{f}.txt; do not edit.",
        f'#include "registries/generated/{f}.hpp"',
        "",
        "namespace registries::detail {",
        "",
        f"const std::array<std::string_view, {n}> {f}_texts = {{",
    ]
    lines += [f"    {cpp_string(x)}," for x in texts]
    lines += ["};", "", f"const std::array<std::string_view, {n}> {f}_value_names = {{"]
    lines += [f"    {cpp_string(x)}," for x in enumerators]
    lines += ["};", "", "namespace {", f"constexpr std::uint16_t pilots[{len(pilots)}] = {{"]
    for i in range(0, len(pilots), 16):
        lines.append("    " + ", ".join(str(p) for p in pilots[i:i + 16]) + ",")
    lines += ["};", f"constexpr std::uint16_t slots[{len(slots)}] = {{"]
    for i in range(0, len(slots), 16):
        lines.append("    " + ", ".join(str(s) for s in slots[i:i + 16]) + ",")
    lines += [
        "};",
        "}  // namespace",
        "",
        f"const PerfectHashTable {f}_table = {{",
        f"    {seed:#x}ULL, {bucket_count}, {shift}, {min(lens)}, {max(lens)}, {len(IDENT_PREFIX) if ident else 0},",
        f"    pilots, slots, {f}_texts.data(),",
        "};",
        "",
        "}  // namespace registries::detail",
        "",
    ]
    ops = reg["ops"]
    defs = []
    if "match" in ops:
        defs += [f"std::optional<{t}> {ops['match']}(const Identifier& id) noexcept {{",
                 f"    return registry_from_identifier<{t}>(id);", "}"]
    if "read" in ops:
        defs += [f"tl::expected<{t}, calyra_buf::BufReadError> {ops['read']}(calyra_buf::Cursor& cur) {{",
                 f"    return read_registry_id<{t}>(cur);", "}"]
    if NBT and "nbt" in ops:
        defs += [f"std::optional<{t}> {ops['nbt']}(const nbt::TapeTag& tag) {{",
                 f"    return registry_from_nbt<{t}>(tag);", "}"]
    if defs:
        lines += ["namespace registries {", ""] + defs + ["", "}  // namespace registries", ""]
    return "\n".join(lines)


def parse_tags(data_dir):
    tags = []
    for line in read_lines(os.path.join(data_dir, "tags.txt")):
        m = re.fullmatch(r"\[([A-Z_]+) (block|item|entity)\]", line)
        if m:
            tags.append((m.group(1), m.group(2), []))
        else:
            tags[-1][2].append(line.strip())
    return tags


TAG_REGISTRY = {"block": ("BlockKind", "block_kinds"), "item": ("Item", "items"), "entity": ("EntityKind", "entity_kinds")}


def emit_tags(data_dir):
    ids = {}
    for key, (t, f) in TAG_REGISTRY.items():
        ids[key] = {name: i for i, name in enumerate(read_lines(os.path.join(data_dir, f + ".txt")))}
    lines = [
        "// Generated by tools/gen_registries.py from registries/data/tags.txt; do not edit.",
        "#pragma once",
        "",
        '#include "registries/tag.hpp"',
    ]
    lines += [f'#include "registries/generated/{f}.hpp"' for (_, f) in TAG_REGISTRY.values()]
    lines += ["", "namespace registries {", ""]
    seen = set()
    for name, reg, members in parse_tags(data_dir):
        if name in seen:
            raise SystemExit(f"tag {name} twice")
        seen.add(name)
        t = TAG_REGISTRY[reg][0]
        try:
            member_ids = [ids[reg][m] for m in members]
        except KeyError as e:
            raise SystemExit(f"tag {name}: unknown {reg} {e}")
        if member_ids != sorted(set(member_ids)):
            raise SystemExit(f"tag {name}: members are not in ascending id order")
        if member_ids:
            lines.append(f"inline constexpr std::uint32_t {name}_MEMBERS[{len(member_ids)}] = {{")
            for i in range(0, len(member_ids), 16):
                lines.append("    " + ", ".join(str(x) for x in member_ids[i:i + 16]) + ",")
            lines.append("};")
            lines.append(f"inline constexpr RegistryTag<{t}> {name}{{{name}_MEMBERS}};")
        else:
            lines.append(f"inline constexpr RegistryTag<{t}> {name}{{}};")
        lines.append("")
    lines += ["}  // namespace registries", ""]
    return "\n".join(lines)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        os.utime(path)


def main(argv):
    if argv[1:2] == ["--list"]:
        print(";".join(outputs(argv[2], argv[3])))
        return
    data_dir, out_dir = argv[1], argv[2]
    gen = os.path.join(out_dir, "registries", "generated")
    for reg in parse_manifest(data_dir):
        names = read_lines(os.path.join(data_dir, reg["file"] + ".txt"))
        enumerators = check_names(reg, names)
        write(os.path.join(gen, reg["file"] + ".hpp"), emit_header(reg, names, enumerators))
        write(os.path.join(gen, reg["file"] + ".cpp"), emit_source(reg, names, enumerators))
    write(os.path.join(gen, "tags.hpp"), emit_tags(data_dir))


if __name__ == "__main__":
    main(sys.argv)
