// The item model set and its evaluation: interning, normalisation, the
// order of range entries, and the models a stack shows in each context.
#include "client/items/item_evaluation.hpp"
#include "client/items/item_model_set.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace client::items {
namespace {

// Splices `more` in just before the closing brace, so it must bring its own leading comma.
// model("a") gives {"type":"model","model":"a"}; nothing is escaped, so ids must be plain text.
std::string model(const std::string& id, const std::string& more = "") {
    return R"({"type":"model","model":")" + id + "\"" + more + "}";
}

// Wraps the node as a whole item file, parses that and interns the result. A parse error is
// recorded as a test failure and gives no_node, so the test carries on. Repeated calls on one set
// share its tables, which the interning tests rely on.
std::uint32_t compile(ItemModelSet& set, const std::string& node_json) {
    const std::string text = R"({"model":)" + node_json + "}";
    auto parsed = parse_item_json(text);
    EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.error().display());
    return parsed ? set.intern_item_model_node(parsed->model) : no_node;
}

// Interning a default node yields the id the set uses for Empty, whether or not it already held
// one, so results can be compared with it by id.
std::uint32_t empty_node(ItemModelSet& set) {
    return set.intern_item_node(ItemNode{});
}

// The model ids a node shows for a view in a context.
std::vector<std::string> shown(const ItemModelSet& set, std::uint32_t node, const ItemView& view,
                               SelectContext context = {"gui", false, false}) {
    std::vector<ModelPair> pairs;
    collect_item_models(set, node, view, context, pairs);
    std::vector<std::string> out;
    // at() turns a model index outside the table into an exception, so a wrong pair fails the test
    // instead of reading past the end.
    for (const ModelPair& p : pairs) out.push_back(set.model_ids.at(p.model));
    return out;
}

using Ids = std::vector<std::string>;

TEST(ItemModelSet, InterningAndNormalising) {
    ItemModelSet set;
    const std::uint32_t stick = compile(set, model("item/stick"));
    // A missing namespace means minecraft, for the node type as well as the model id, so both
    // spellings are one node and the table keeps a single id.
    EXPECT_EQ(compile(set, R"({"type":"minecraft:model","model":"minecraft:item/stick"})"), stick);
    EXPECT_EQ(set.model_ids, Ids{"minecraft:item/stick"});
    // A type from another namespace does not fail the parse: it becomes the Empty node. Type names
    // are also matched by case, so "Model" on the next line ends up the same.
    EXPECT_EQ(compile(set, R"({"type":"other:model","model":"a"})"), empty_node(set));
    EXPECT_EQ(compile(set, R"({"type":"Model","model":"a"})"), empty_node(set));
    // Tints belong to the node: another tint list is another node.
    EXPECT_NE(compile(set, model("item/stick", R"(,"tints":[{"type":"constant","value":1}])")),
              stick);

    // A condition with identical branches is its branch; with none, Empty.
    EXPECT_EQ(compile(set, R"({"type":"condition","property":"custom_model_data","on_true":)" +
                               model("item/stick") + R"(,"on_false":)" + model("item/stick") + "}"),
              stick);
    EXPECT_EQ(compile(set, R"({"type":"condition"})"), empty_node(set));

    // Equal trees share every node; compiling again appends nothing.
    const std::string tree =
        R"({"type":"select","property":"display_context","cases":[{"when":"gui","model":)" +
        model("a") + R"(}],"fallback":)" + model("b") + "}";
    const std::uint32_t first = compile(set, tree);
    // Both sizes are taken after the first compile, so any growth seen below comes from the second
    // one alone.
    const std::size_t nodes = set.nodes.size(), cases = set.select_cases.size();
    EXPECT_EQ(compile(set, tree), first);
    EXPECT_EQ(set.nodes.size(), nodes);
    EXPECT_EQ(set.select_cases.size(), cases);
}

TEST(ItemModelSet, SelectCasesAndRangeOrder) {
    ItemModelSet set;
    // Three cases hold five strings, and each distinct string becomes one select case. The
    // repeated "a" is dropped, and the first case naming it keeps it. For custom model data the
    // strings are compared as written, so "gui" and "minecraft:gui" stay apart.
    const std::uint32_t select = compile(
        set, R"({"type":"select","property":"minecraft:custom_model_data","index":2,"cases":[)"
             R"({"when":["a","a"],"model":)" +
                 model("x") + R"(},{"when":["a","minecraft:gui"],"model":)" + model("y") +
                 R"(},{"when":"gui","model":)" + model("z") + "}]}");
    // This reference points into set.nodes, and a later compile may append there, so it is used
    // only before the range checks below add nodes.
    const ItemNode& s = set.nodes[select];
    EXPECT_EQ(s.select, SelectProperty::CustomModelData);
    EXPECT_EQ(s.index, 2u);
    ASSERT_EQ(s.count, 3u);  // a -> x, minecraft:gui -> y, gui -> z
    // Two steps lead to the text: `first + i` picks the case from the node's run in select_cases,
    // and that case holds an index into select_values.
    const auto value = [&](std::uint32_t i) {
        return set.select_values.at(set.select_cases[s.first + i].value);
    };
    EXPECT_EQ(value(0), "a");
    EXPECT_EQ(value(1), "minecraft:gui");
    EXPECT_EQ(value(2), "gui");
    EXPECT_EQ(set.model_ids.at(set.nodes[set.select_cases[s.first].node].model), "minecraft:x");

    // Compiles a range dispatch and reads its run back as (threshold, model id) pairs in stored
    // order, which need not be the order in the file.
    const auto thresholds = [&](const std::string& entries) {
        const std::uint32_t n = compile(
            set, R"({"type":"range_dispatch","property":"count","entries":[)" + entries + "]}");
        std::vector<std::pair<float, std::string>> out;
        const ItemNode& r = set.nodes[n];
        for (std::uint32_t i = 0; i < r.count; ++i) {
            const RangeEntry& e = set.range_entries[r.first + i];
            out.emplace_back(e.threshold, set.model_ids.at(set.nodes[e.node].model));
        }
        return out;
    };
    const auto entry = [&](const std::string& t, const std::string& m) {
        return R"({"threshold":)" + t + R"(,"model":)" + model(m) + "}";
    };
    using Entries = std::vector<std::pair<float, std::string>>;
    // Entries written as 3, 1, 2 are stored in ascending order, each still with its own model.
    EXPECT_EQ(thresholds(entry("3", "c") + "," + entry("1", "a") + "," + entry("2", "b")),
              (Entries{{1, "minecraft:a"}, {2, "minecraft:b"}, {3, "minecraft:c"}}));
    // Equal thresholds keep their order in the file: 0.5 moves to the front, while "first" stays
    // ahead of "second" at 1.
    EXPECT_EQ(
        thresholds(entry("1", "first") + "," + entry("0.5", "half") + "," + entry("1", "second")),
        (Entries{{0.5f, "minecraft:half"}, {1, "minecraft:first"}, {1, "minecraft:second"}}));
    // The two zeros compare equal as floats, so a plain less-than sort that keeps ties in place
    // would leave "plus" first. The stored order puts -0.0 ahead of 0.
    const auto signed_zero = thresholds(entry("0", "plus") + "," + entry("-0.0", "minus"));
    ASSERT_EQ(signed_zero.size(), 2u);
    EXPECT_EQ(signed_zero[0].second, "minecraft:minus");
    // -0.0f == 0.0f holds, so only the sign bit can show that the negative zero survived parsing
    // and sorting.
    EXPECT_TRUE(std::signbit(signed_zero[0].first));
}

TEST(ItemModelSet, TintTableAndLookup) {
    RawTint both{ItemText::copied("constant"), std::nullopt, Colour{0x112233}, Colour{0x445566}};
    RawTint data{ItemText::copied("minecraft:custom_model_data"), 3, std::nullopt, std::nullopt};
    RawTint other{ItemText::copied("other:custom_model_data"), 3, std::nullopt, Colour{7}};
    const auto table = build_tint_table({both, data, other});
    ASSERT_EQ(table.size(), 3u);
    // When both colours are given, the first is used and 0x445566 is ignored.
    EXPECT_EQ(table[0], (TintEntry{TintEntry::constant, 0x112233, 0}));
    // The index 3 is carried over, and with no colour given the entry's last member becomes white,
    // 0xFFFFFF.
    EXPECT_EQ(table[1], (TintEntry{TintEntry::custom_model_data, 3, 0xFFFFFF}));
    // Only the minecraft type reads custom model data. With a foreign namespace the tint becomes a
    // constant of its second colour, 7, and its index is dropped.
    EXPECT_EQ(table[2], (TintEntry{TintEntry::constant, 7, 0}));

    ItemModelSet set;
    set.items["minecraft:stick"] = {compile(set, model("item/stick")), 0.5f, false};
    set.items["a:b:c"] = {0, 1.0f, true};
    // Asserted rather than expected because the next check dereferences the result. The bare name
    // finds the item stored under "minecraft:stick".
    ASSERT_NE(find_model_by_id(set, "stick"), nullptr);
    EXPECT_EQ(find_model_by_id(set, "stick")->swap_animation_scale, 0.5f);
    // An id that already has a colon is looked up as written. Adding minecraft: in front, as the
    // next check does, names a different key.
    EXPECT_NE(find_model_by_id(set, "a:b:c"), nullptr);
    EXPECT_EQ(find_model_by_id(set, "minecraft:a:b:c"), nullptr);
    EXPECT_EQ(find_model_by_id(set, "stic"), nullptr);
    EXPECT_EQ(normalize_model_id("item/x"), "minecraft:item/x");
    // Any colon counts as a namespace separator, even after a slash, so this id is left alone.
    EXPECT_EQ(normalize_model_id("a/b:c"), "a/b:c");
}

TEST(ItemEvaluation, DepthLimit) {
    // Conditions nested through their true branch, the model at the bottom.
    const auto nested = [](int levels) {
        // Builds the text from the inside out, each pass wrapping it in one more condition. The
        // false branch is left out and so differs from the true one, which keeps the conditions
        // from collapsing into their branch.
        std::string text = model("deep");
        for (int i = 0; i < levels; ++i)
            text = R"({"type":"condition","property":"custom_model_data","on_true":)" + text + "}";
        return text;
    };
    ItemView view;
    // Each condition tests the first flag, so it must be set for the walk to go down the true
    // branches to the model.
    view.custom_model_data.flags = {true};
    // Sixty-four conditions above the model are still walked through; with one more the walk stops
    // before the model and shows nothing.
    for (const auto& [levels, expected] :
         {std::pair{64, Ids{"minecraft:deep"}}, std::pair{65, Ids{}}, std::pair{70, Ids{}}}) {
        ItemModelSet set;
        EXPECT_EQ(shown(set, compile(set, nested(levels)), view), expected) << levels;
    }
    // Composite children count as steps too. Files cannot nest composites
    // this deep (each level is two containers), so the tables are laid out here.
    for (const auto& [levels, expected] : {std::pair{64, Ids{"x"}}, std::pair{65, Ids{}}}) {
        ItemModelSet set;
        set.model_ids = {"x"};
        // Node 0 is the model at the bottom. Its model index keeps its default, which has to mean
        // entry 0, "x".
        set.nodes.push_back({.kind = NodeKind::Model});
        for (int i = 0; i < levels; ++i) {
            set.composite_children.push_back(static_cast<std::uint32_t>(i));
            // Composite i + 1 has a run of one child, node i. With 64 levels the walk therefore
            // starts at node 64 and goes down one id at a time to the model at node 0.
            set.nodes.push_back(
                {.kind = NodeKind::Composite, .first = static_cast<std::uint32_t>(i), .count = 1});
        }
        EXPECT_EQ(shown(set, static_cast<std::uint32_t>(levels), view), expected) << levels;
    }
    // Runs and indices outside the tables lead nowhere.
    ItemModelSet broken;
    // The run starts at 5 although composite_children is empty.
    broken.nodes.push_back({.kind = NodeKind::Composite, .first = 5, .count = 1});
    // Both branches name node 7 in a set of two nodes, so whichever way the condition goes, its
    // target does not exist.
    broken.nodes.push_back({.kind = NodeKind::Condition, .on_true = 7, .on_false = 7});
    EXPECT_EQ(shown(broken, 0, view), Ids{});
    EXPECT_EQ(shown(broken, 1, view), Ids{});
    // Here the starting node itself is outside the table.
    EXPECT_EQ(shown(broken, 9, view), Ids{});
}

TEST(ItemEvaluation, RangeDispatch) {
    struct Row {
        // A fragment spliced in after the type, so it has no braces of its own and ends without a
        // comma.
        std::string property;  // with its members
        ItemView view;
        Ids expected;
    };
    // no_damage is never filled in below: it stands for a stack that carries no damage at all.
    ItemView count20, count64, no_damage, half, damage_of_zero, cmd_nan, cmd_half, cmd_low,
        cmd_negative;
    count20.count = 20;
    count64.count = 64;
    // Damage 30 out of 60 is 0.5 when normalised and 30 when not, so the two settings pick
    // different entries from `steps`.
    half.damage = client_net::ItemDamage{30, 60};
    damage_of_zero.damage = client_net::ItemDamage{30, 0};
    cmd_nan.custom_model_data.floats = {std::numeric_limits<float>::quiet_NaN()};
    cmd_half.custom_model_data.floats = {0.5f};
    cmd_low.custom_model_data.floats = {0.49f};
    cmd_negative.custom_model_data.floats = {-1.0f};
    const std::string counts = R"("entries":[{"threshold":1,"model":)" + model("1") +
                               R"(},{"threshold":16,"model":)" + model("16") +
                               R"(},{"threshold":32,"model":)" + model("32") + "}]";
    // Thresholds 0, 0.5 and 1 on the damage or the data float, with a fallback.
    const std::string steps =
        R"("entries":[{"threshold":0,"model":)" + model("0") + R"(},{"threshold":0.5,"model":)" +
        model("0.5") + R"(},{"threshold":1,"model":)" + model("1") +
        R"(},{"threshold":30,"model":)" + model("30") + R"(}],"fallback":)" + model("fallback");
    // The last entry whose threshold is not above the value wins, and equality counts: a count of
    // 64 at scale 0.5 is 32 and takes the 32 entry, and 0.49 falls back to 0. Below the lowest
    // threshold, or for NaN, the fallback is shown, or nothing without one. A missing float,
    // absent damage or an unknown property reads as 0, which is why those rows show "0". A
    // normalised count of 20 still takes 16, so it is not turned into a fraction of one.
    const Row rows[] = {
        {R"("property":"count","normalize":true,)" + counts, count20, {"minecraft:16"}},
        {R"("property":"count",)" + counts, count64, {"minecraft:32"}},
        {R"("property":"count","scale":0.5,)" + counts, count64, {"minecraft:32"}},
        {R"("property":"damage",)" + steps, half, {"minecraft:0.5"}},
        {R"("property":"damage","normalize":false,)" + steps, half, {"minecraft:30"}},
        {R"("property":"damage",)" + steps, damage_of_zero, {"minecraft:30"}},
        {R"("property":"damage",)" + steps, no_damage, {"minecraft:0"}},
        {R"("property":"custom_model_data",)" + steps, cmd_half, {"minecraft:0.5"}},
        {R"("property":"custom_model_data",)" + steps, cmd_low, {"minecraft:0"}},
        {R"("property":"custom_model_data",)" + steps, cmd_negative, {"minecraft:fallback"}},
        {R"("property":"custom_model_data",)" + steps, cmd_nan, {"minecraft:fallback"}},
        {R"("property":"custom_model_data","index":1,)" + steps, cmd_negative, {"minecraft:0"}},
        {R"("property":"custom_model_data","entries":[{"threshold":0,"model":)" + model("0") + "}]",
         cmd_negative,
         {}},
        {R"("property":"minecraft:other",)" + steps, count64, {"minecraft:0"}},
    };
    for (const Row& row : rows) {
        // A fresh set for each row keeps one row's interned nodes from affecting the next.
        ItemModelSet set;
        const std::uint32_t n = compile(set, R"({"type":"range_dispatch",)" + row.property + "}");
        EXPECT_EQ(shown(set, n, row.view), row.expected) << row.property;
    }
}

TEST(ItemEvaluation, SelectAndContexts) {
    ItemModelSet set;
    const std::uint32_t charge = compile(
        set, R"({"type":"select","property":"charge_type","cases":[{"when":"arrow","model":)" +
                 model("arrow") + R"(},{"when":"none","model":)" + model("none") + "}]}");
    // The item view is empty, so the answer comes from the context alone: its last member decides
    // between "arrow" and "none".
    EXPECT_EQ(shown(set, charge, {}, {"gui", false, true}), Ids{"minecraft:arrow"});
    EXPECT_EQ(shown(set, charge, {}, {"gui", false, false}), Ids{"minecraft:none"});

    const std::uint32_t hand =
        compile(set, R"({"type":"select","property":"main_hand","cases":[{"when":"left","model":)" +
                         model("left") + R"(}],"fallback":)" + model("right") + "}");
    // The context name and the left-hand flag agree in both calls, as they would for a drawn hand.
    EXPECT_EQ(shown(set, hand, {}, {"firstperson_lefthand", true, false}), Ids{"minecraft:left"});
    EXPECT_EQ(shown(set, hand, {}, {"firstperson_righthand", false, false}),
              Ids{"minecraft:right"});

    ItemView strings;
    // Index 1 selects the second string. "x" matches no case, so reading the wrong position would
    // show nothing.
    strings.custom_model_data.strings = {"x", "red"};
    const std::uint32_t data = compile(
        set,
        R"({"type":"select","property":"custom_model_data","index":1,"cases":[{"when":"red","model":)" +
            model("red") + "}]}");
    EXPECT_EQ(shown(set, data, strings), Ids{"minecraft:red"});
    // With no strings there is no value to match, and this select has no fallback.
    EXPECT_EQ(shown(set, data, {}), Ids{});

    // A composite of both, then an item drawn through its override.
    const std::uint32_t both =
        compile(set, R"({"type":"composite","models":[)" + model("a") + "," + model("b") + "]}");
    // The children are shown in the order in which the composite lists them.
    EXPECT_EQ(shown(set, both, {}), (Ids{"minecraft:a", "minecraft:b"}));
}

// Past a few cases the value is looked up by its id: the case that names it,
// else the fallback, also for a value only another select names.
TEST(ItemEvaluation, ALongSelectFindsItsCaseByValue) {
    ItemModelSet set;
    (void)compile(
        set,
        R"({"type":"select","property":"custom_model_data","cases":[{"when":"elsewhere","model":)" +
            model("elsewhere") + "}]}");
    std::string cases;
    // Twelve cases, v0 to v11 with models m0 to m11, make the select long enough for the lookup by
    // id.
    for (int i = 0; i < 12; ++i)
        cases += (i ? "," : "") + std::string(R"({"when":"v)") + std::to_string(i) +
                 R"(","model":)" + model("m" + std::to_string(i)) + "}";
    const std::uint32_t node =
        compile(set, R"({"type":"select","property":"custom_model_data","cases":[)" + cases +
                         R"(],"fallback":)" + model("fallback") + "}");
    // The first and last cases check both ends of the run. "elsewhere" has an id in the set but no
    // case in this select, while "unknown" has no id at all; both must reach the fallback.
    for (const auto& [value, want] : {std::pair{"v0", "minecraft:m0"},
                                      {"v11", "minecraft:m11"},
                                      {"elsewhere", "minecraft:fallback"},
                                      {"unknown", "minecraft:fallback"}}) {
        ItemView view;
        view.custom_model_data.strings = {value};
        EXPECT_EQ(shown(set, node, view), Ids{want}) << value;
    }
}

TEST(ItemEvaluation, FirstPerson) {
    ItemModelSet set;
    const std::string context_select =
        R"({"type":"select","property":"display_context","cases":[{"when":"firstperson_righthand","model":)" +
        model("right") + R"(}],"fallback":)" + model("other") + "}";
    // Right hand and left hand get different models, so the result shows which context the draw
    // used.
    set.items["minecraft:rifle"] = {compile(set, context_select), 0.25f, true};
    set.items["minecraft:crossbow"] = {
        compile(set,
                R"({"type":"select","property":"charge_type","cases":[{"when":"arrow","model":)" +
                    model("loaded") + R"(}],"fallback":)" + model("empty") + "}"),
        1.0f, true};
    // One slot for each model id in table order, filled only for the ids named. The size is taken
    // from model_ids at the call, so the definitions must be compiled first.
    const auto entry_for = [&](std::initializer_list<std::string> with_entry) {
        std::vector<std::optional<FirstPersonModelEntry>> entries(set.model_ids.size());
        for (const std::string& id : with_entry)
            for (std::size_t i = 0; i < set.model_ids.size(); ++i)
                if (set.model_ids[i] == id) entries[i] = FirstPersonModelEntry{};
        return entries;
    };
    // Made before `reachable` below compiles further nodes, which add model ids that these entries
    // have no slots for.
    const auto all =
        entry_for({"minecraft:right", "minecraft:other", "minecraft:loaded", "minecraft:empty"});
    const auto drawn = [&](const ItemView& view, bool left,
                           const std::vector<std::optional<FirstPersonModelEntry>>& entries) {
        // Starts with a stale pair to prove that the draw clears the list. If the pair survived,
        // looking up model 99 would throw.
        std::vector<ModelPair> pairs{{99, 99}};
        const auto entry = draw_viewmodel_item(set, entries, view, left, pairs);
        Ids ids;
        for (const ModelPair& p : pairs) ids.push_back(set.model_ids.at(p.model));
        return std::pair{entry.has_value(), ids};
    };

    ItemView rifle;
    rifle.item = "minecraft:rifle";
    EXPECT_EQ(drawn(rifle, false, all), (std::pair{true, Ids{"minecraft:right"}}));
    EXPECT_EQ(drawn(rifle, true, all), (std::pair{true, Ids{"minecraft:other"}}));
    // The right hand selects "right", which has no entry, so the model is left out. The item
    // itself was found, so the call still returns an entry.
    EXPECT_EQ(drawn(rifle, false, entry_for({"minecraft:other"})), (std::pair{true, Ids{}}));
    ItemView unknown;
    unknown.item = "minecraft:stone";
    // An item without a definition returns no entry and also leaves the list empty.
    EXPECT_EQ(drawn(unknown, false, all), (std::pair{false, Ids{}}));

    // The override picks the definition; the crossbow test looks at the item itself.
    ItemView crossbow_as_rifle = rifle;
    crossbow_as_rifle.item = "minecraft:crossbow";
    // The override is written without a namespace and still finds "minecraft:rifle".
    crossbow_as_rifle.model = "rifle";
    EXPECT_EQ(drawn(crossbow_as_rifle, false, all), (std::pair{true, Ids{"minecraft:right"}}));
    ItemView rifle_as_crossbow = rifle;
    rifle_as_crossbow.model = "minecraft:crossbow";
    // The crossbow's definition is used, but the item is a rifle and does not count as loaded, so
    // the charge_type select takes its fallback.
    EXPECT_EQ(drawn(rifle_as_crossbow, false, all), (std::pair{true, Ids{"minecraft:empty"}}));
    ItemView crossbow;
    crossbow.item = "minecraft:crossbow";
    // Nothing in the view says the crossbow is charged; in first person the item alone is enough
    // to show it loaded.
    EXPECT_EQ(drawn(crossbow, false, all), (std::pair{true, Ids{"minecraft:loaded"}}));

    // Reachable models: with both first-person cases the fallback is not listed.
    const auto reachable = [&](const std::string& node) {
        std::vector<std::uint32_t> ids;
        first_person_model_ids(set, compile(set, node), ids);
        Ids out;
        for (std::uint32_t id : ids) out.push_back(set.model_ids.at(id));
        // Sorted so that the checks do not depend on the order in which the nodes are visited.
        std::sort(out.begin(), out.end());
        return out;
    };
    // Only the right hand has a case, so the left hand can still reach the fallback and both
    // models are listed.
    EXPECT_EQ(reachable(context_select), (Ids{"minecraft:other", "minecraft:right"}));
    EXPECT_EQ(
        reachable(
            R"({"type":"select","property":"display_context","cases":[{"when":["firstperson_righthand","firstperson_lefthand"],"model":)" +
            model("hands") + R"(}],"fallback":)" + model("other") + "}"),
        Ids{"minecraft:hands"});
    // Which branch a condition takes depends on the stack, so both are listed whatever the item
    // holds.
    EXPECT_EQ(reachable(R"({"type":"condition","on_true":)" + model("t") + R"(,"on_false":)" +
                        model("f") + "}"),
              (Ids{"minecraft:f", "minecraft:t"}));
}

}  // namespace
}  // namespace client::items
