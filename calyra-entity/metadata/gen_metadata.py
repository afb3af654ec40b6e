#!/usr/bin/env python3
"""Generates the entity metadata components, class appliers and default
bundles from data/classes.tsv, data/kinds.tsv and data/defaults.tsv.

usage: gen_metadata.py DATA_DIR OUT_DIR PARTS
Writes OUT_DIR/components.hpp, OUT_DIR/component_types.hpp, OUT_DIR/puts.hpp,
OUT_DIR/inserters.hpp, OUT_DIR/dispatch.cpp, OUT_DIR/dispatch_<n>.cpp for n in
0..DISPATCH_PARTS-1 and OUT_DIR/inserters_<n>.cpp for n in 0..PARTS-1."""

import os
import re
import sys

# value kind -> (component value type, payload type, expression of the moved payload p)
KINDS = {
    'Byte': ('std::uint8_t', 'std::uint8_t', '*p'),
    'Int': ('std::int32_t', 'std::int32_t', '*p'),
    'Long': ('std::int64_t', 'std::int64_t', '*p'),
    'Float': ('float', 'float', '*p'),
    'String': ('std::string', 'std::string', 'std::move(*p)'),
    'FormattedText': ('calyra_chat::FormattedText', 'calyra_core::Box<calyra_chat::FormattedText>',
                      'std::move(**p)'),
    'OptionalFormattedText': ('std::optional<calyra_chat::FormattedText>',
                              'std::optional<calyra_core::Box<calyra_chat::FormattedText>>',
                              '*p ? std::optional<calyra_chat::FormattedText>(std::move(***p)) : std::nullopt'),
    'ItemStack': ('calyra_inventory::ItemStack', 'calyra_inventory::ItemStack', 'std::move(*p)'),
    'Boolean': ('bool', 'bool', '*p'),
    'Rotations': ('data::Rotations', 'data::Rotations', '*p'),
    'BlockPos': ('calyra_core::BlockPos', 'calyra_core::BlockPos', '*p'),
    'OptionalBlockPos': ('std::optional<calyra_core::BlockPos>', 'std::optional<calyra_core::BlockPos>', '*p'),
    'Direction': ('calyra_core::Direction', 'calyra_core::Direction', '*p'),
    'OptionalLivingEntityReference': ('std::optional<calyra_buf::Uuid>', 'std::optional<calyra_buf::Uuid>', '*p'),
    'BlockState': ('blocks::BlockState', 'blocks::BlockState', '*p'),
    'OptionalBlockState': ('blocks::BlockState', 'blocks::BlockState', '*p'),
    'Particle': ('particle::Particle', 'particle::Particle', 'std::move(*p)'),
    'Particles': ('std::vector<particle::Particle>', 'std::vector<particle::Particle>', 'std::move(*p)'),
    'VillagerData': ('data::VillagerData', 'data::VillagerData', '*p'),
    'OptionalUnsignedInt': ('std::optional<std::uint32_t>', 'std::optional<std::uint32_t>', '*p'),
    'Pose': ('data::Pose', 'data::Pose', '*p'),
    'SnifferState': ('data::SnifferState', 'data::SnifferState', '*p'),
    'ArmadilloState': ('data::ArmadilloState', 'data::ArmadilloState', '*p'),
    'CopperGolemState': ('data::CopperGolemState', 'data::CopperGolemState', '*p'),
    'WeatheringCopperState': ('data::WeatheringCopperState', 'data::WeatheringCopperState', '*p'),
    'Vector3': ('data::Vec3f32', 'data::Vec3f32', '*p'),
    'Quaternion': ('data::Quaternion', 'data::Quaternion', '*p'),
    'ResolvableProfile': ('calyra_core::Profile', 'calyra_core::Box<calyra_core::Profile>', 'std::move(**p)'),
    'HumanoidArm': ('data::HumanoidArm', 'data::HumanoidArm', '*p'),
}
for variant in ['Cat', 'CatSound', 'Cow', 'CowSound', 'Wolf', 'WolfSound', 'Frog', 'Pig', 'PigSound',
                'Chicken', 'ChickenSound', 'ZombieNautilus', 'Painting']:
    KINDS[variant + 'Variant'] = ('std::uint32_t', 'std::uint32_t', '*p')

# The number of files the class appliers and default bundles are spread over.
DISPATCH_PARTS = 2

# Components whose type is a type the rest of the entity code already reads.
EXISTING = {'Pose': 'data::Pose', 'Particle': 'particle::Particle'}
# Markers and components that calyra-entity/components.hpp already declares.
DECLARED = {'AbstractLiving', 'Player', 'Health', 'AbstractBoat', 'Shulker', 'Sprinting', 'FallFlying'}


def parse_indices(text):
    """'16 Boolean Dancing; 15 Byte flags: bit 0 Small' -> list of entries."""
    out = []
    if text == '-':
        return out
    for part in text.split('; '):
        m = re.match(r'(\d+) Byte flags: (.*)$', part)
        if m:
            bits = [(int(b), n) for b, n in re.findall(r'bit (\d+) (\w+)', m.group(2))]
            out.append({'index': int(m.group(1)), 'kind': 'Byte', 'flags': bits})
        else:
            index, kind, name = part.split(' ')
            out.append({'index': int(index), 'kind': kind, 'name': name})
    return out


def read_tsv(path):
    with open(path, encoding='utf-8') as f:
        return [l.rstrip('\n').split('\t') for l in f if l.strip() and not l.startswith('#')]


def main():
    data_dir, out_dir, parts = sys.argv[1], sys.argv[2], int(sys.argv[3])
    classes = {}  # name -> {'parent', 'indices'}
    order = []
    for name, parent, indices in read_tsv(os.path.join(data_dir, 'classes.tsv')):
        classes[name] = {'parent': None if parent == '-' else parent, 'indices': parse_indices(indices)}
        order.append(name)
    kinds = []
    for kid, ident, cls, parent, indices, highest in read_tsv(os.path.join(data_dir, 'kinds.tsv')):
        entries = parse_indices(indices)
        if cls in classes:
            if classes[cls]['indices'] != entries or classes[cls]['parent'] != parent:
                sys.exit(f'kind {ident}: class {cls} differs from its class row')
        else:
            classes[cls] = {'parent': parent, 'indices': entries}
            order.append(cls)
        kinds.append((int(kid), ident, cls, int(highest)))
    if [k[0] for k in kinds] != list(range(len(kinds))):
        sys.exit('kind ids must run from 0 without gaps')
    defaults = {name: value for name, value in read_tsv(os.path.join(data_dir, 'defaults.tsv'))}

    def chain(cls):
        out = []
        while cls:
            out.append(cls)
            cls = classes[cls]['parent']
        return out

    # Components by name, each with one type.
    components = {}
    for cls in order:
        for e in classes[cls]['indices']:
            names = [(n, 'bool') for _, n in e['flags']] if 'flags' in e else [(e['name'], KINDS[e['kind']][0])]
            for n, t in names:
                if n in components and components[n] != t:
                    sys.exit(f'component {n} has two types')
                components[n] = t
    markers = set(order)
    clash = markers & set(components)
    if clash:
        sys.exit(f'markers and components share names: {sorted(clash)}')
    for name in defaults:
        if name not in components:
            sys.exit(f'default for unknown component {name}')

    for cls in order:
        idx = [e['index'] for e in classes[cls]['indices']]
        if idx and idx != list(range(idx[0], idx[0] + len(idx))):
            sys.exit(f'class {cls}: indices not contiguous')
    for kid, ident, cls, highest in kinds:
        top = max((e['index'] for c in chain(cls) for e in classes[c]['indices']), default=-1)
        if top != highest:
            sys.exit(f'kind {ident}: highest index {highest}, chain gives {top}')

    def nearest_with_indices(cls):
        while cls and not classes[cls]['indices']:
            cls = classes[cls]['parent']
        return cls

    os.makedirs(out_dir, exist_ok=True)
    header = ['#pragma once', '// Generated by gen_metadata.py from data/*.tsv; do not edit.', '',
              '#include "calyra-entity/base_components.hpp"', '#include "calyra-entity/data/entity_data.hpp"', '', '#include <cstdint>', '#include <optional>',
              '#include <string>', '#include <vector>', '', 'namespace calyra_entity::metadata {', '',
              '// Class markers: every class of an entity\'s chain, by which systems select it.']
    for cls in order:
        if cls not in DECLARED:
            header.append(f'struct {cls} {{}};')
    header += ['', '// One component per entity-data index or flag bit, holding its default.']
    for name in sorted(components):
        if name in EXISTING or name in DECLARED:
            continue
        t = components[name]
        init = defaults.get(name)
        header.append(f'struct {name} {{')
        header.append(f'    {t} value{{{init}}};' if init else f'    {t} value{{}};')
        header.append(f'    friend bool operator==(const {name}&, const {name}&) = default;')
        header.append('};')
    header += ['', f'inline constexpr std::uint8_t kHighestIndex[{len(kinds)}] = {{',
               '    ' + ', '.join(str(k[3] if k[3] >= 0 else 0) for k in kinds) + '};', '',
               '}  // namespace calyra_entity::metadata', '']
    with open(os.path.join(out_dir, 'component_types.hpp'), 'w') as f:
        f.write('\n'.join(header))
    # The full set with the spawn components, for the code that uses both; the
    # inserters and appliers include only the types, without the world types.
    with open(os.path.join(out_dir, 'components.hpp'), 'w') as f:
        f.write('\n'.join(['#pragma once', '// Generated by gen_metadata.py from data/*.tsv; do not edit.', '',
                           '#include "calyra-entity/components.hpp"',
                           '#include "calyra-entity/metadata/generated/component_types.hpp"', '']))

    def component_expr(name, value):
        return f'{name}{{{value}}}' if name not in EXISTING else value

    def applier(cls):
        parent = nearest_with_indices(classes[cls]['parent'])
        lo = classes[cls]['indices'][0]['index']
        out = [f'ApplyResult apply_{cls}(platform::ecs::EntityCommands& e, data::EntityDataItem&& item) {{',
               '    switch (item.index) {']
        for ent in classes[cls]['indices']:
            vt, pt, mv = KINDS[ent['kind']]
            out.append(f'        case {ent["index"]}: {{')
            out.append(f'            auto* p = payload<data::EntityDataKind::{ent["kind"]}, {pt}>(item);')
            out.append('            if (p == nullptr) return wrong_type(item);')
            if 'flags' in ent:
                out.append('            const std::uint8_t bits = *p;')
                for b, n in ent['flags']:
                    out.append(f'            put_{n}(e, ((bits >> {b}) & 1u) != 0);')
            else:
                value = mv
                if ent['kind'] == 'Particle' and ent['name'] == 'Particle':
                    value = 'std::move(*p)'
                out.append(f'            put_{ent["name"]}(e, {value});')
            out.append('            return {};')
            out.append('        }')
        out.append('        default:')
        if parent:
            out.append(f'            if (item.index < {lo}) return apply_{parent}(e, std::move(item));')
        out.append('            return {};')
        out += ['    }', '}', '']
        return out

    def class_defaults(cls):
        out = [f'void insert_{cls}(platform::ecs::EntityCommands& e) {{', f'    put_{cls}(e);']
        for ent in classes[cls]['indices']:
            names = [x for _, x in ent['flags']] if 'flags' in ent else [ent['name']]
            for c in names:
                out.append(f'    put_{c}(e, {components[c]}{{{defaults.get(c, "")}}});')
        out += ['}', '']
        return out

    # Inserting a type costs compile time, so every marker and component has
    # one inserter, and the inserters are spread over `parts` files.
    put_decls = [f'void put_{m}(platform::ecs::EntityCommands& e);' for m in order]
    put_decls += [f'void put_{c}(platform::ecs::EntityCommands& e, {components[c]} v);'
                  for c in sorted(components)]
    appliers = [c for c in order if classes[c]['indices']]
    decls = [f'ApplyResult apply_{c}(platform::ecs::EntityCommands& e, data::EntityDataItem&& item);'
             for c in appliers]
    decls += [f'void insert_{c}(platform::ecs::EntityCommands& e);' for c in order]
    with open(os.path.join(out_dir, 'puts.hpp'), 'w') as f:
        f.write('\n'.join(['#pragma once', '// Generated by gen_metadata.py from data/*.tsv; do not edit.',
                           '#include "calyra-entity/metadata/generated/component_types.hpp"',
                           '#include "platform/ecs/commands.hpp"', '',
                           'namespace calyra_entity::metadata::detail {', ''] + put_decls +
                          ['', '}  // namespace calyra_entity::metadata::detail', '']))
    with open(os.path.join(out_dir, 'inserters.hpp'), 'w') as f:
        f.write('\n'.join(['#pragma once', '// Generated by gen_metadata.py from data/*.tsv; do not edit.',
                           '#include "calyra-entity/metadata/appliers.hpp"',
                           '#include "calyra-entity/metadata/generated/puts.hpp"', '',
                           'namespace calyra_entity::metadata::detail {', ''] + decls +
                          ['', '}  // namespace calyra_entity::metadata::detail', '']))
    puts = [f'void put_{m}(platform::ecs::EntityCommands& e) {{ e.insert({m}{{}}); }}' for m in order]
    for c in sorted(components):
        t = components[c]
        puts.append(f'void put_{c}(platform::ecs::EntityCommands& e, {t} v) {{ e.insert('
                    + ('std::move(v)' if c in EXISTING else f'{c}{{std::move(v)}}') + '); }')
    per = (len(puts) + parts - 1) // parts
    for n in range(parts):
        body = ['// Generated by gen_metadata.py from data/*.tsv; do not edit.',
                '#include "calyra-entity/metadata/generated/puts.hpp"', '',
                'namespace calyra_entity::metadata::detail {', '']
        body += puts[n * per:(n + 1) * per]
        body += ['', '}  // namespace calyra_entity::metadata::detail', '']
        with open(os.path.join(out_dir, f'inserters_{n}.cpp'), 'w') as f:
            f.write('\n'.join(body))

    def dispatch_file():
        return ['// Generated by gen_metadata.py from data/*.tsv; do not edit.',
                '#include "calyra-entity/metadata/generated/inserters.hpp"', '',
                'namespace calyra_entity::metadata::detail {', '']

    # The class appliers and default bundles are spread over a few files as
    # well; dispatch.cpp keeps the two switches over the kinds.
    per_class = (len(order) + DISPATCH_PARTS - 1) // DISPATCH_PARTS
    for n in range(DISPATCH_PARTS):
        body = dispatch_file()
        for cls in order[n * per_class:(n + 1) * per_class]:
            if classes[cls]['indices']:
                body += applier(cls)
            body += class_defaults(cls)
        body += ['}  // namespace calyra_entity::metadata::detail', '']
        with open(os.path.join(out_dir, f'dispatch_{n}.cpp'), 'w') as f:
            f.write('\n'.join(body))

    body = dispatch_file()
    body.append('ApplyResult apply_kind(platform::ecs::EntityCommands& e, std::uint32_t kind, data::EntityDataItem&& item) {')
    body.append('    switch (kind) {')
    for kid, ident, cls, highest in kinds:
        body.append(f'        case {kid}: return apply_{nearest_with_indices(cls)}(e, std::move(item));')
    body += ['        default: return {};', '    }', '}', '']
    body.append('bool insert_defaults(platform::ecs::EntityCommands& e, std::uint32_t kind) {')
    body.append('    switch (kind) {')
    for kid, ident, cls, highest in kinds:
        calls = ' '.join(f'insert_{c}(e);' for c in chain(cls))
        body.append(f'        case {kid}: {calls} return true;')
    body += ['        default: return false;', '    }', '}', '',
             '}  // namespace calyra_entity::metadata::detail', '']
    with open(os.path.join(out_dir, 'dispatch.cpp'), 'w') as f:
        f.write('\n'.join(body))


if __name__ == '__main__':
    main()
