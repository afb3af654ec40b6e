#!/usr/bin/env python3
"""Generates the packet unions of calyra-protocol from its packets.txt.

For each union: a header with its case and packet names, its record list,
the ids of its records, its typed visit and its reader or body writer (and
an X-macro list where the data names one), with the records only declared;
a file with its table of record operations; and the files that define those
operations, one per record header (split into shards where a header holds
more records than the union's records-per-file).

    gen_packets.py DATA OUT_DIR          writes the files that changed
    gen_packets.py --list DATA OUT_DIR   prints the paths it writes
"""

import os
import sys

ROOT_NS = "calyra_protocol"
GENERATED = "calyra-protocol/generated"


def fail(path, line_no, message):
    sys.exit(f"{path}:{line_no}: {message}")


class Union:
    def __init__(self, path, words, line_no):
        if len(words) != 8:
            fail(path, line_no, "a union is: union, state, direction, class, namespace, "
                 "state name, list macro, records per file")
        _, self.state_key, direction, self.cls, self.ns, state, macro, per_file = words
        if direction not in ("clientbound", "serverbound"):
            fail(path, line_no, "the direction is clientbound or serverbound")
        if not self.cls.endswith("Packet"):
            fail(path, line_no, "a union's class name ends in Packet")
        if not per_file.isdigit() or int(per_file) < 1:
            fail(path, line_no, "records per file is a positive number")
        self.direction = "from_server" if direction == "clientbound" else "to_server"
        self.key = (self.state_key, direction)
        self.state = "" if state == "-" else state
        self.macro = None if macro == "-" else macro
        self.per_file = int(per_file)
        self.tag = self.cls[: -len("Packet")] + "Tag"
        self.prefix = "Clientbound" if self.direction == "from_server" else "Serverbound"
        self.stem = "_".join(w.lower() for w in split_camel(self.cls[: -len("Packet")]))
        self.packets = []

    def shards(self):
        """(file stem, header, packets) for each file of record operations."""
        by_header = {}
        for p in self.packets:
            by_header.setdefault(p.header, []).append(p)
        out = []
        for header, packets in by_header.items():
            subject = os.path.splitext(os.path.basename(header))[0]
            if subject == "records":
                subject = "common"
            elif subject == "packets":
                subject = os.path.basename(os.path.dirname(header))
            chunks = [packets[i : i + self.per_file] for i in range(0, len(packets), self.per_file)]
            for n, chunk in enumerate(chunks):
                name = f"{self.stem}_{subject}" + (f"_shard{n}" if len(chunks) > 1 else "")
                out.append((name, header, chunk))
        return out


class Packet:
    def __init__(self, path, union, words, line_no):
        if len(words) != 6:
            fail(path, line_no, "a packet is: state, direction, id, record, name in read "
                 "errors, header")
        try:
            self.id = int(words[2], 0)
        except ValueError:
            fail(path, line_no, f"the id {words[2]} is not a number")
        if self.id != len(union.packets):
            fail(path, line_no, f"the id {words[2]} is not the next of its union "
                 f"(0x{len(union.packets):02x})")
        record = words[3]
        self.record = record.rsplit("::", 1)[-1]
        if not self.record.startswith(union.prefix) or self.record == union.prefix:
            fail(path, line_no, f"the record of a {union.prefix.lower()} packet is named "
                 f"{union.prefix}<case>")
        self.case = self.record[len(union.prefix):]
        self.ns = union.ns if "::" not in record else f"{ROOT_NS}::{record.rsplit('::', 1)[0]}"
        self.snake = "" if words[4] == "-" else words[4]
        self.header = words[5]
        if union.direction == "from_server" and not self.snake and union.macro:
            fail(path, line_no, "a packet of a listed union has a name in read errors")
        self.qualified = f"{self.ns}::{self.record}"


def split_camel(name):
    words, cur = [], ""
    for ch in name:
        if ch.isupper() and cur:
            words.append(cur)
            cur = ""
        cur += ch
    words.append(cur)
    return words


def parse(path):
    unions = {}
    with open(path, encoding="utf-8") as f:
        for line_no, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if words[0] == "union":
                u = Union(path, words, line_no)
                if u.key in unions:
                    fail(path, line_no, f"a second union of {' '.join(u.key)}")
                unions[u.key] = u
            else:
                key = tuple(words[:2])
                if key not in unions:
                    fail(path, line_no, f"no union of {' '.join(key)} before this packet")
                unions[key].packets.append(Packet(path, unions[key], words, line_no))
    stems = set()
    for u in unions.values():
        if not u.packets:
            sys.exit(f"{path}: union {u.cls} has no packets")
        if u.stem in stems:
            sys.exit(f"{path}: two unions make the files {u.stem}")
        stems.add(u.stem)
        seen = set()
        for p in u.packets:
            if p.qualified in seen:
                sys.exit(f"{path}: {p.qualified} twice in {u.cls}")
            seen.add(p.qualified)
    return list(unions.values())


def quoted(names):
    return ", ".join(f'"{n}"' for n in names)


def banner(what):
    return [f"// Generated by tools/gen_packets.py from calyra-protocol/packets.txt: {what}"]


def reader_decl(u):
    return (f"tl::expected<{u.cls}, PacketReadError> read_{u.stem}_packet(std::uint32_t id, "
            "calyra_buf::Cursor& c)")


def writer_decl(u):
    return (f"calyra_buf::WriteResult write_{u.stem}_body(const {u.cls}& packet, "
            "calyra_buf::WriteBuf& buf)")


def header_text(u):
    n = len(u.packets)
    lines = ["#pragma once"] + banner(f"the union {u.cls},") + [
        "// its records declared only.",
        "",
        '#include "calyra-protocol/packet_union.hpp"',
        "",
        "#include <array>",
        "#include <cstddef>",
        "#include <cstdint>",
        "#include <string_view>",
        "",
    ]
    by_ns = {}
    for p in u.packets:
        by_ns.setdefault(p.ns, []).append(p.record)
    for ns, records in by_ns.items():
        lines.append(f"namespace {ns} {{")
        lines += [f"struct {r};" for r in records]
        lines.append(f"}}  // namespace {ns}")
        lines.append("")
    if u.macro:
        if u.direction == "from_server":
            lines.append("// X(id, case name, name in read errors) for every packet, in id order.")
            entries = [f'X({p.id}, {p.case}, "{p.snake}")' for p in u.packets]
        else:
            lines.append("// X(id, case name) for every packet, in id order.")
            entries = [f"X({p.id}, {p.case})" for p in u.packets]
        lines.append(f"#define {u.macro}(X) \\")
        lines += [f"    {e} \\" for e in entries[:-1]]
        lines.append(f"    {entries[-1]}")
        lines.append("")
    lines += [
        f"namespace {u.ns} {{",
        "",
        "// The union's case names, by id.",
        f"inline constexpr std::array<std::string_view, {n}> kCaseNames{{",
        f"    {quoted(p.case for p in u.packets)}}};",
    ]
    if u.direction == "from_server":
        lines += [
            "// The names that read errors carry, by id.",
            f"inline constexpr std::array<std::string_view, {n}> kPacketNames{{",
            f"    {quoted(p.snake for p in u.packets)}}};",
        ]
    lines += [
        "",
        f"// What PacketUnion needs of {u.cls}.",
        f"struct {u.tag} {{",
        f"    static constexpr std::size_t count = {n};",
        f'    static constexpr std::string_view union_name = "{u.state}";',
        "    static constexpr const auto& case_names = kCaseNames;",
    ]
    if u.direction == "from_server":
        lines.append("    static constexpr const auto& packet_names = kPacketNames;")
    lines.append("    using Records = RecordList<")
    lines += [f"        {p.qualified}," for p in u.packets[:-1]]
    lines.append(f"        {u.packets[-1].qualified}>;")
    lines += [
        f"    static const std::array<const RecordOps*, {n}> ops;",
        "",
        "    template <class F>",
        "    static decltype(auto) visit(std::uint32_t id, const void* record, F&& f) {",
        "        switch (id) {",
    ]
    for p in u.packets:
        lines.append(f"            case {p.id}:")
        lines.append(f"                return f(*static_cast<const {p.qualified}*>(record));")
    lines += [
        "        }",
        f"        return f(*static_cast<const {u.packets[0].qualified}*>(record));",
        "    }",
        "};",
        "",
        f"using {u.cls} = PacketUnion<{u.tag}>;",
        "",
    ]
    if u.direction == "from_server":
        lines += ["// The packet of id `id` read from the body after the id.", reader_decl(u) + ";"]
    else:
        lines += ["// Appends the body of the packet.", "[[nodiscard]] " + writer_decl(u) + ";"]
    lines += [
        "",
        f"}}  // namespace {u.ns}",
        "",
        f"namespace {ROOT_NS} {{",
    ]
    for p in u.packets:
        lines += [
            "template <>",
            f"struct PacketId<{u.ns}::{u.tag}, {p.qualified}> {{",
            f"    static constexpr std::uint32_t value = {p.id};",
            "};",
        ]
    lines.append(f"}}  // namespace {ROOT_NS}")
    return "\n".join(lines) + "\n"


def ops_ns(u):
    return f"{ROOT_NS}::union_ops::{u.stem}"


def table_text(u):
    lines = banner(f"the table of {u.cls}.") + [
        "",
        f'#include "{GENERATED}/{u.stem}.hpp"',
        "",
        f"namespace {ops_ns(u)} {{",
    ]
    lines += [f"extern const RecordOps {p.case};" for p in u.packets]
    lines += [
        f"}}  // namespace {ops_ns(u)}",
        "",
        f"constinit const std::array<const {ROOT_NS}::RecordOps*, {len(u.packets)}> "
        f"{u.ns}::{u.tag}::ops{{",
    ]
    lines += [f"    &{ops_ns(u)}::{p.case}," for p in u.packets]
    lines += ["};", "", f"namespace {u.ns} {{", ""]
    if u.direction == "from_server":
        lines += [reader_decl(u) + " {", f"    return {u.cls}::read(id, c);", "}"]
    else:
        lines += [writer_decl(u) + " {", "    return packet.write_body(buf);", "}"]
    lines += ["", f"}}  // namespace {u.ns}"]
    return "\n".join(lines) + "\n"


def shard_text(u, header, packets):
    lines = banner(f"the operations of the {u.cls}") + [
        f"// records in {header}.",
        "",
        f'#include "calyra-protocol/{header}"',
        f'#include "{GENERATED}/{u.stem}.hpp"',
        '#include "calyra-protocol/record_ops.hpp"',
        "",
        f"namespace {ops_ns(u)} {{",
        "",
    ]
    for p in packets:
        if u.direction == "from_server":
            make = f"record_ops::from_server<{p.qualified}>()"
        else:
            make = (f"record_ops::to_server<{p.qualified}, "
                    f"&serverbound::write_record<{p.qualified}>>()")
        lines.append(f"extern const RecordOps {p.case};")
        lines.append(f"constinit const RecordOps {p.case} = {make};")
    lines += ["", f"}}  // namespace {ops_ns(u)}"]
    return "\n".join(lines) + "\n"


def names_text(unions):
    lines = ["#pragma once"] + banner("every union") + [
        "// named only, for the files that pass packets by reference.",
        "",
        f"namespace {ROOT_NS} {{",
        "template <class U>",
        "class PacketUnion;",
        f"}}  // namespace {ROOT_NS}",
    ]
    for u in unions:
        lines += [
            "",
            f"namespace {u.ns} {{",
            f"struct {u.tag};",
            f"using {u.cls} = PacketUnion<{u.tag}>;",
            f"}}  // namespace {u.ns}",
        ]
    return "\n".join(lines) + "\n"


def outputs(unions, out_dir):
    files = {}
    gen = os.path.join(out_dir, GENERATED)
    files[os.path.join(gen, "unions.hpp")] = names_text(unions)
    for u in unions:
        files[os.path.join(gen, f"{u.stem}.hpp")] = header_text(u)
        files[os.path.join(gen, f"{u.stem}_table.cpp")] = table_text(u)
        for name, header, packets in u.shards():
            files[os.path.join(gen, f"{name}.cpp")] = shard_text(u, header, packets)
    return files


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    listing = argv[1:2] == ["--list"]
    args = argv[2:] if listing else argv[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    data, out_dir = args
    files = outputs(parse(data), out_dir)
    if listing:
        print(";".join(sorted(files)))
        return
    for path, text in files.items():
        write_if_changed(path, text)


if __name__ == "__main__":
    main(sys.argv)
